/*
 * Translates between Linux application ids and bundle identifiers with a fixed table compiled into
 * the program. The first lookup that needs them turns the rows into three hashes, which then stay
 * unchanged: by the id as written, by the id in lower case, and from the identifier back to its
 * ids. Going from id to identifier takes off a desktop-file suffix, then tries the exact hash
 * before the lower-case one. Going back is a single read of the reverse hash, and handing out the
 * raw table needs no hash.
 */
#include "Platform/WindowServer/ApplicationAliases.h"

#include <QHash>

namespace Platform {

namespace {

// Linux id → identifier. Distribution packages, vendor packages, Flatpak ids and Snap names of
// the same application each get a row. Only applications that really ship for Linux are here.
constexpr ApplicationAliases::Alias kAliases[] = {
    // Web browsers
    {"google-chrome", "com.google.Chrome"},
    {"google-chrome-stable", "com.google.Chrome"},
    {"google-chrome-beta", "com.google.Chrome.beta"},
    {"google-chrome-unstable", "com.google.Chrome.dev"},
    {"com.google.ChromeDev", "com.google.Chrome.dev"},
    {"chromium", "org.chromium.Chromium"},
    {"chromium-browser", "org.chromium.Chromium"},
    {"firefox", "org.mozilla.firefox"},
    {"firefox-esr", "org.mozilla.firefox"},
    {"firefox-developer-edition", "org.mozilla.firefoxdeveloperedition"},
    {"firefox-nightly", "org.mozilla.nightly"},
    {"librewolf", "org.mozilla.librewolf"},
    {"io.gitlab.librewolf-community", "org.mozilla.librewolf"},
    {"zen", "app.zen-browser.zen"},
    {"zen-browser", "app.zen-browser.zen"},
    {"app.zen_browser.zen", "app.zen-browser.zen"},
    {"microsoft-edge", "com.microsoft.edgemac"},
    {"microsoft-edge-stable", "com.microsoft.edgemac"},
    {"com.microsoft.Edge", "com.microsoft.edgemac"},
    {"microsoft-edge-beta", "com.microsoft.edgemac.Beta"},
    {"microsoft-edge-dev", "com.microsoft.edgemac.Dev"},
    {"brave-browser", "com.brave.Browser"},
    {"brave", "com.brave.Browser"},
    {"vivaldi-stable", "com.vivaldi.Vivaldi"},
    {"vivaldi", "com.vivaldi.Vivaldi"},
    {"opera", "com.operasoftware.Opera"},
    {"com.opera.Opera", "com.operasoftware.Opera"},
    {"yandex-browser", "ru.yandex.desktop.yandex-browser"},
    {"yandex-browser-stable", "ru.yandex.desktop.yandex-browser"},
    {"naver-whale", "com.naver.Whale"},
    {"iridium-browser", "de.iridiumbrowser"},
    {"sidekick-browser", "com.pushplaylabs.sidekick"},
    {"wavebox", "com.bookry.wavebox"},
    {"io.wavebox.Wavebox", "com.bookry.wavebox"},

    // Chat and meetings
    {"slack", "com.tinyspeck.slackmacgap"},
    {"com.slack.Slack", "com.tinyspeck.slackmacgap"},
    {"discord", "com.hnc.Discord"},
    {"com.discordapp.Discord", "com.hnc.Discord"},
    {"signal-desktop", "org.whispersystems.signal-desktop"},
    {"org.signal.Signal", "org.whispersystems.signal-desktop"},
    {"teams", "com.microsoft.teams"},
    {"teams-insiders", "com.microsoft.teams"},
    {"teams-for-linux", "com.microsoft.teams2"},
    {"com.github.IsmaelMartinez.teams_for_linux", "com.microsoft.teams2"},
    {"Zoom", "us.zoom.xos"},
    {"zoom", "us.zoom.xos"},
    {"us.zoom.Zoom", "us.zoom.xos"},
    {"zoom-client", "us.zoom.xos"},
    {"org.telegram.desktop", "com.tdesktop.Telegram"},
    {"telegramdesktop", "com.tdesktop.Telegram"},
    {"telegram-desktop", "com.tdesktop.Telegram"},
    {"element-desktop", "im.riot.app"},
    {"im.riot.Riot", "im.riot.app"},
    {"webex", "Cisco-Systems.Spark"},
    {"ringcentral", "com.ringcentral.glip"},
    {"wechat", "com.tencent.xinWeChat"},
    {"com.tencent.WeChat", "com.tencent.xinWeChat"},
    {"wemeet", "com.tencent.meeting"},
    {"com.tencent.wemeet", "com.tencent.meeting"},
    {"dingtalk", "com.alibaba.DingTalkMac"},
    {"com.alibabainc.dingtalk", "com.alibaba.DingTalkMac"},

    // Development and science
    {"github-desktop", "com.github.GitHubClient"},
    {"io.github.shiftey.Desktop", "com.github.GitHubClient"},
    {"matlab", "com.mathworks.matlab"},
    {"rstudio", "org.rstudio.RStudio"},
    {"gephi", "org.gephi"},
    {"org.gephi.Gephi", "org.gephi"},
    {"datavyu", "org.datavyu"},

    // Audio, video and media
    {"vlc", "org.videolan.vlc"},
    {"org.videolan.VLC", "org.videolan.vlc"},
    {"spotify", "com.spotify.client"},
    {"com.spotify.Client", "com.spotify.client"},
    {"audacity", "org.audacityteam.audacity"},
    {"org.audacityteam.Audacity", "org.audacityteam.audacity"},
    {"com.obsproject.Studio", "com.obsproject.obs-studio"},
    {"obs", "com.obsproject.obs-studio"},
    {"obs-studio", "com.obsproject.obs-studio"},
    {"cockos-reaper", "com.cockos.reaper"},
    {"reaper", "com.cockos.reaper"},
    {"com.blackmagicdesign.resolve", "com.blackmagic-design.DaVinciResolve"},
    {"DaVinciResolve", "com.blackmagic-design.DaVinciResolve"},
    {"resolve", "com.blackmagic-design.DaVinciResolve"},
    {"ocenaudio", "com.ocenaudio"},
    {"plugdata", "com.plugdata.plugdata"},
    {"SuperColliderIDE", "net.sourceforge.supercollider"},
    {"scide", "net.sourceforge.supercollider"},
    {"ultrastardx", "org.ultrastardeluxe.ultrastardeluxe"},
};

// Takes off one suffix at most and minds letter case: "vlc.desktop" gives "vlc", while
// "vlc.DESKTOP" comes back as it is.
QString withoutDesktopSuffix(const QString &id)
{
    // 8 is the length of ".desktop"; the two must change together.
    return id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
}

// Three views of the same rows. Several ids may share one identifier, so the way back needs a
// list.
struct Index {
    QHash<QString, QString> exact;
    // Keyed by the id in lower case, so a lookup must fold its id the same way or it misses.
    QHash<QString, QString> folded;
    QHash<QString, QStringList> reverse;
};

// Built on the first call; the language makes concurrent first callers wait for that one build.
// Later calls only read.
const Index &index()
{
    static const Index built = [] {
        Index index;
        for (const ApplicationAliases::Alias &alias : kAliases) {
            const QString id = QString::fromLatin1(alias.linuxId);
            const QString identifier = QString::fromLatin1(alias.bundleIdentifier);
            // insert() overwrites, so of two rows with the same spelling the later would win here
            // but the first in the folded hash. Keep each spelling to one row.
            index.exact.insert(id, identifier);
            // The first row of a folded spelling wins, so "Zoom" and "zoom" stay consistent.
            if (!index.folded.contains(id.toLower()))
                index.folded.insert(id.toLower(), identifier);
            // The first row of an identifier creates its list. Appending keeps table order, which
            // decides the id that ApplicationIconCache::entryFor tries first.
            index.reverse[identifier].append(id);
        }
        return index;
    }();
    return built;
}

} // namespace

// "Google-Chrome.desktop" loses its suffix, misses the exact hash, and is found in the folded one
// as "google-chrome", which gives "com.google.Chrome".
std::optional<QString> ApplicationAliases::bundleIdentifier(const QString &linuxId)
{
    const QString id = withoutDesktopSuffix(linuxId);
    // Catches a bare ".desktop" as well as an empty id.
    if (id.isEmpty())
        return std::nullopt;
    const Index &aliases = index();
    if (const auto hit = aliases.exact.constFind(id); hit != aliases.exact.cend())
        return *hit;
    if (const auto hit = aliases.folded.constFind(id.toLower()); hit != aliases.folded.cend())
        return *hit;
    return std::nullopt;
}

// Letter case counts here. "org.videolan.vlc" gives "vlc" and "org.videolan.VLC"; an unknown
// identifier gives an empty list.
QStringList ApplicationAliases::linuxIds(const QString &bundleIdentifier)
{
    return index().reverse.value(bundleIdentifier);
}

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const ApplicationAliases::Alias> ApplicationAliases::table()
{
    return kAliases;
}

} // namespace Platform
