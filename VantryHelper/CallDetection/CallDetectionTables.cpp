/*
 * Builds and serves the lookup tables that decide which applications are left out of call
 * detection and which meeting service an application belongs to. The ignore set and the service
 * rows depend on the hidden settings, so they live together in one cached snapshot that is rebuilt
 * when the settings' generation number changes. Each access to either goes through the same
 * function, which compares generations under a mutex before handing out a reference into the
 * cache. The browser lists do not depend on settings and are built once, on first use, with two of
 * them derived from the first.
 */
#include "VantryHelper/CallDetection/CallDetectionTables.h"

#include "VantryHelper/CallDetection/CallDetectionSettings.h"

#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace {

// Store editions carry the subscription store's suffix; the store's own client is listed too.
QString storeEdition(const char *identifier)
{
    // The suffix goes straight onto the plain identifier, so "com.example.app" becomes
    // "com.example.app-setapp". Ignoring is by exact membership, which is why the suffixed form
    // needs an entry of its own.
    return QString::fromLatin1(identifier) + QStringLiteral("-setapp");
}

// One snapshot of everything derived from the settings, stamped with the generation it was built
// from. Keeping both tables under one stamp means they are always replaced together.
struct Tables {
    // The starting value marks a snapshot that was never built: the first call rebuilds because -1
    // differs from the generation the settings report.
    int generation = -1;
    QSet<QString> ignored;
    QList<QPair<QString, QString>> meetingApps;
};

// The mutex is a function-local static, so it is constructed on first use and does not depend on
// the order in which static objects of different source files are initialised.
QMutex &tablesMutex()
{
    static QMutex mutex;
    return mutex;
}

// Returns the cached snapshot, rebuilding it first when the settings have moved to another
// generation. The lock is held across the check and the whole rebuild, so two threads cannot build
// at once. QMutex is not recursive: nothing called from here may call back into this function,
// which rules out ignoredBundleIdentifiers(), meetingApplicationServiceNames() and
// serviceNameForBundleIdentifier().
const Tables &tables()
{
    static Tables cached;
    QMutexLocker locker(&tablesMutex());
    // The generation is read before the settings. Should the settings advance between the two
    // reads, the snapshot carries the older number and the next call rebuilds it; in the opposite
    // order, old contents could be stored under the new number and stay.
    const int generation = CallDetectionSettings::generation();
    if (cached.generation == generation)
        return cached;
    const CallDetectionSettings &settings = CallDetectionSettings::shared();

    // The new snapshot is assembled in a local and moved into the cache at the end, so an
    // exception on the way leaves the previous snapshot and its generation as they were.
    Tables built;
    built.generation = generation;
    // The ignore set is layered: built-in identifiers first, then the ones the settings add, then
    // the ones the settings take out. Being a set, it absorbs the repeats in the fixed list.
    for (const QString &identifier : CallDetectionTables::fixedIgnoredBundleIdentifiers())
        built.ignored.insert(identifier);
    for (const QString &identifier : CallDetectionTables::generatedIgnoredBundleIdentifiers())
        built.ignored.insert(identifier);
    if (settings.appsWithCallTrackingDisabled) {
        for (const QString &identifier : *settings.appsWithCallTrackingDisabled)
            built.ignored.insert(identifier);
    }
    // Removal comes last, so enabling wins. An identifier named in both settings ends up not
    // ignored, and a built-in entry can be lifted the same way. Removing an identifier that is not
    // in the set does nothing.
    if (settings.appsWithCallTrackingEnabled) {
        for (const QString &identifier : *settings.appsWithCallTrackingEnabled)
            built.ignored.remove(identifier);
    }

    // Row order matters because the lookup stops at the first fragment found inside the
    // identifier. The row for "com.microsoft.teams" therefore also catches
    // "com.microsoft.teams.helper" before that row is reached, and a setting that renames only the
    // longer fragment has no effect on the lookup. Matching is case-sensitive, hence the separate
    // rows for "Jabber" and "jabber".
    built.meetingApps = {
        {QStringLiteral("us.zoom.xos"), QStringLiteral("Zoom")},
        {QStringLiteral("com.microsoft.teams"), QStringLiteral("Teams")},
        {QStringLiteral("com.microsoft.teams.helper"), QStringLiteral("Teams")},
        {QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("Slack")},
        {QStringLiteral("Jabber"), QStringLiteral("Jabber")},
        {QStringLiteral("jabber"), QStringLiteral("Jabber")},
        {QStringLiteral("com.webex.meetingmanager"), QStringLiteral("Webex")},
        {QStringLiteral("Cisco-Systems.Spark"), QStringLiteral("Webex")},
        {QStringLiteral("im.riot.app"), QStringLiteral("Element")},
        {QStringLiteral("com.logmein.GoToMeeting"), QStringLiteral("GoToMeeting")},
        {QStringLiteral("com.bluejeansnet.Blue"), QStringLiteral("BlueJeans")},
        {QStringLiteral("com.alibaba.DingTalkMac"), QStringLiteral("DingTalk")},
        {QStringLiteral("com.tencent.meeting"), QStringLiteral("TencentMeeting")},
        {QStringLiteral("ru.keepcoder.Telegram"), QStringLiteral("Telegram")},
        {QStringLiteral("com.tdesktop.Telegram"), QStringLiteral("Telegram")},
        {QStringLiteral("com.hnc.Discord"), QStringLiteral("Discord")},
        {QStringLiteral("WhatsApp"), QStringLiteral("WhatsApp")},
        {QStringLiteral("jp.naver.line.mac"), QStringLiteral("LINE")},
        {QStringLiteral("com.tencent.xinWeChat"), QStringLiteral("WeChat")},
        {QStringLiteral("com.ringcentral.glip"), QStringLiteral("RingCentral")},
        {QStringLiteral("com.ringcentral.ringcentralformac"), QStringLiteral("RingCentral")},
        {QStringLiteral("com.gather.Gather"), QStringLiteral("Gather")},
        {QStringLiteral("com.amazon.Amazon-Chime.helper"), QStringLiteral("Amazon Chime")},
    };
    // Each extra entry has the form "fragment:service". They are applied after the fixed rows
    // exist, so that an entry can find and rename one of them.
    if (settings.extraAppsForCallTracking) {
        for (const QString &entry : *settings.extraAppsForCallTracking) {
            const QStringList parts = entry.split(QLatin1Char(':'));
            // Exactly one colon is required. "com.example.app:Example" gives two parts and is
            // used; "com.example.app" gives one and "a:b:c" gives three, so both are skipped
            // without affecting the other entries. Spaces around the colon are not trimmed and
            // become part of the fragment or the service.
            if (parts.size() != 2)
                continue;
            bool replaced = false;
            // Here the fragment must equal the row's fragment exactly, unlike the substring test
            // of the lookup. Replacing in place keeps the row's position and so its precedence.
            // "us.zoom.xos:Work" renames the first row, while an unknown fragment goes to the end,
            // behind the fixed rows. When two extra entries share a fragment, the later one wins.
            for (auto &row : built.meetingApps) {
                if (row.first == parts[0]) {
                    row.second = parts[1];
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                built.meetingApps.append({parts[0], parts[1]});
        }
    }
    cached = std::move(built);
    return cached;
}

} // namespace

// Assembles a new list on each call; within this code that happens only when the snapshot is
// rebuilt. Membership is tested on whole identifiers, so an application and its helper process, or
// two versions of one application, need separate entries. The service lookup does not consult this
// list: "Cisco-Systems.SparkHelper" is ignored here, yet it still contains the fragment
// "Cisco-Systems.Spark" and resolves to a service, so a caller that cares about both has to ask
// both tables.
QStringList CallDetectionTables::fixedIgnoredBundleIdentifiers()
{
    QStringList list;
    for (const char *identifier :
         {"com.apple.Spotlight", "com.apple.quicklook.QuickLookUIService", "com.macility.typinator2", "com.guidedways.TodoMac"})
        list.append(QString::fromLatin1(identifier));
    list.append(storeEdition("com.guidedways.TodoMac"));
    for (const char *identifier :
         {"com.apple.dt.Xcode", "com.apple.preference.sound.remoteservice", "com.apple.preference.security.remoteservice",
          "WSG985FR47.net.telestream.screenflowhelper", "net.telestream.screenflowhelper", "com.electron.ava.helper", "com.stack.io.helper",
          "com.apple.MobileSMS", "com.macpaw.CleanMyMac"})
        list.append(QString::fromLatin1(identifier));
    list.append(storeEdition("com.macpaw.CleanMyMac"));
    for (const char *identifier : {"com.smileonmymac.textexpander",
                                   "com.stairways.keyboardmaestro.engine",
                                   "com.loom.desktop.helper",
                                   "com.apple.loginwindow",
                                   "tw.ogdesign.eagle.helper",
                                   "com.runningwithcrayons.Alfred",
                                   "com.setapp.DesktopClient",
                                   "com.parallels.vm",
                                   "com.apple.Virtualization.VirtualMachine",
                                   "EKT6323JY3.com.guidedways.TodoMac.Helper",
                                   "com.descript.beachcube.helper",
                                   "com.bensoftware.SecuritySpy",
                                   "com.memoryvault.MemoryVault",
                                   "ai.limitless.desktop",
                                   "com.apple.controlcenter",
                                   "com.pilotmoon.DwellClick",
                                   "com.apple.Sound-Settings.extension",
                                   "com.atebits.Tweetie2",
                                   "com.3bitlab.AntiSleep",
                                   "Cisco-Systems.SparkHelper",
                                   "com.superduper.superwhisper"})
        list.append(QString::fromLatin1(identifier));
    list.append(storeEdition("com.superduper.superwhisper"));
    for (const char *identifier : {"app.intellibar.macos", "com.electron.wispr-flow.helper", "com.readdle.SparkDesktop"})
        list.append(QString::fromLatin1(identifier));
    list.append(storeEdition("com.readdle.SparkDesktop"));
    for (const char *identifier :
         {"com.goodsnooze.MacWhisper", "com.apple.VoiceMemos", "com.electron.aqua-voice", "com.electron.aqua-voice.helper",
          "com.apple.QuickTimePlayerX", "org.videolan.vlc", "com.apple.Music", "com.apple.iTunes", "com.spotify.client",
          "com.tidal.desktop.player", "com.anghami.anghami.helper", "com.bearisdriving.BGM.App"})
        list.append(QString::fromLatin1(identifier));
    // For the first two of these only the suffixed form is listed, so the plain identifiers are
    // not ignored by this list. The third has its plain form at the start of the next group.
    list.append(storeEdition("com.movist.movist"));
    list.append(storeEdition("com.eltima.elmedia"));
    list.append(storeEdition("pl.growapps.Silenz"));
    for (const char *identifier : {"pl.growapps.Silenz", "com.blizzard.starcraft2", "com.epicgames.EpicWebHelper", "com.nvidia.gfnpc.mall",
                                   "com.globaldelight.Boom3D", "com.globaldelight.Boom3DMAS"})
        list.append(QString::fromLatin1(identifier));
    list.append(storeEdition("com.globaldelight.Boom3D"));
    for (const char *identifier : {"com.globaldelight.Boom2MAS",
                                   "com.globaldelight.Boom2",
                                   "ai.krisp.krispMac",
                                   "com.rogueamoeba.audiohijack3",
                                   "com.rogueamoeba.Airfoil",
                                   "com.rogueamoeba.arkaudiod",
                                   "com.reincubate.macos.cam",
                                   "com.elgato.WaveLink",
                                   "com.staticz.SoundControl",
                                   "com.roon.Roon",
                                   "com.apple.logic10",
                                   "com.ableton.live",
                                   "com.uaudio.luna",
                                   "com.cockos.reaper",
                                   "com.izotope.RX8",
                                   "com.apple.garageband10",
                                   "com.apple.mainstage3",
                                   "com.adobe.Audition",
                                   "com.apple.FinalCut",
                                   "com.apple.FinalCutTrial",
                                   "com.apple.iMovieApp",
                                   "com.avid.ProTools",
                                   "com.adobe.AfterEffects",
                                   "com.DSP-Q.DSP-Quattro",
                                   "net.sourceforge.supercollider",
                                   "com.twistedwave.TwistedWave",
                                   "com.cycling74.Max",
                                   "com.celemony.melodyne.standalone",
                                   "com.ocenaudio",
                                   "com.thecargocult.envyeditor",
                                   "org.audacityteam.audacity",
                                   "com.image-line.flstudio",
                                   "com.arobas-music.guitarpro6",
                                   "com.arobas-music.guitarpro7",
                                   "com.arobas-music.guitarpro8",
                                   "com.adobe.illustrator",
                                   "com.serato.seratodj",
                                   "com.native-instruments.Maschine",
                                   "com.native-instruments.Maschine 2",
                                   "com.imaginando.vs",
                                   "com.blackmagic-design.DaVinciResolve",
                                   "com.native-instruments.Traktor",
                                   "com.plugdata.plugdata",
                                   "com.pomfort.ReeltimePro",
                                   "com.shinywhitebox.iShowU6",
                                   "com.shinywhitebox.iShowU-Instant",
                                   "com.shinywhitebox.iShowU-Studio-2",
                                   "com.shinywhitebox.SWBAudioApp",
                                   "com.obsproject.obs-studio",
                                   "com.timpler.screenstudio.helper"})
        list.append(QString::fromLatin1(identifier));
    // Again only the suffixed form is listed.
    list.append(storeEdition("com.getcleanshot.app"));
    for (const char *identifier :
         {"com.loom.desktop", "app.mmhmm.hybrid.helper", "com.vpltd.FlatOut2as", "Project Zomboid", "org.ultrastardeluxe.ultrastardeluxe"})
        list.append(QString::fromLatin1(identifier));
    // The screen recorder's helper stands in the list twice, under its team-prefixed identifier.
    list.append(QStringLiteral("WSG985FR47.net.telestream.screenflowhelper"));
    return list;
}

// Spells out identifiers that differ only in a trailing version or year, because the ignore set
// knows no wildcards. Both ends of each range are included, and a version outside its range is not
// ignored until the bound is raised or the settings add it.
QStringList CallDetectionTables::generatedIgnoredBundleIdentifiers()
{
    QStringList list;
    // Gives five identifiers, ending in 4 to 8.
    for (int n = 4; n <= 8; ++n)
        list.append(QStringLiteral("com.ikmultimedia.AmpliTube") + QString::number(n));
    for (int n = 9; n <= 15; ++n)
        list.append(QStringLiteral("net.telestream.screenflow") + QString::number(n));
    // Three families share this range of 21 versions, which makes 63 identifiers. The prefixes end
    // in a dot, so version 24 becomes "com.adobe.PremierePro.24".
    for (int n = 10; n <= 30; ++n) {
        list.append(QStringLiteral("com.adobe.PremierePro.") + QString::number(n));
        list.append(QStringLiteral("com.adobe.PremiereProBeta.") + QString::number(n));
        list.append(QStringLiteral("com.adobe.ame.application.") + QString::number(n));
    }
    // This range counts years: 2018 to 2030 gives 13 identifiers for each of the two families,
    // with the year appended directly and no dot between.
    for (int year = 2018; year <= 2030; ++year) {
        list.append(QStringLiteral("com.techsmith.camtasia") + QString::number(year));
        list.append(QStringLiteral("com.techsmith.snagit.capturehelper") + QString::number(year));
    }
    for (int n = 20; n <= 30; ++n)
        list.append(QStringLiteral("com.makemusic.Finale") + QString::number(n));
    return list;
}

// The reference points into the cached snapshot, whose contents are replaced when a later call
// finds a new generation. Ask again for each decision instead of holding on to it.
const QSet<QString> &CallDetectionTables::ignoredBundleIdentifiers()
{
    return tables().ignored;
}

const QList<QPair<QString, QString>> &CallDetectionTables::meetingApplicationServiceNames()
{
    return tables().meetingApps;
}

// Walks the rows in order and tests whether the identifier contains the fragment, so helpers and
// variants match without rows of their own: "us.zoom.xos.helper" resolves through "us.zoom.xos".
// The result is a copy, independent of later rebuilds. Without a match there is no service, which
// is not the same as being ignored.
std::optional<QString> CallDetectionTables::serviceNameForBundleIdentifier(const QString &bundleIdentifier)
{
    for (const auto &row : meetingApplicationServiceNames()) {
        if (bundleIdentifier.contains(row.first))
            return row.second;
    }
    return std::nullopt;
}

// The source of the other two browser lists: an identifier added here reaches both of them.
// Changes in the settings have no effect on it.
const QStringList &CallDetectionTables::webBrowsingBundleIdentifiers()
{
    static const QStringList list = {
        QStringLiteral("com.apple.Safari"),
        QStringLiteral("com.apple.SafariTechnologyPreview"),
        QStringLiteral("com.google.Chrome"),
        QStringLiteral("com.google.Chrome.beta"),
        QStringLiteral("com.google.Chrome.dev"),
        QStringLiteral("com.google.Chrome.canary"),
        QStringLiteral("org.chromium.Chromium"),
        QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("org.mozilla.firefoxdeveloperedition"),
        QStringLiteral("org.mozilla.nightly"),
        QStringLiteral("org.mozilla.librewolf"),
        QStringLiteral("app.zen-browser.zen"),
        QStringLiteral("com.microsoft.edgemac"),
        QStringLiteral("com.microsoft.edgemac.Beta"),
        QStringLiteral("com.microsoft.edgemac.Dev"),
        QStringLiteral("com.brave.Browser"),
        QStringLiteral("com.vivaldi.Vivaldi"),
        QStringLiteral("com.operasoftware.Opera"),
        QStringLiteral("ru.yandex.desktop.yandex-browser"),
        QStringLiteral("com.naver.Whale"),
        QStringLiteral("de.iridiumbrowser"),
        QStringLiteral("com.pushplaylabs.sidekick"),
        QStringLiteral("com.bookry.wavebox"),
        QStringLiteral("company.thebrowser.Browser"),
    };
    return list;
}

const QStringList &CallDetectionTables::lowercasedWebBrowserBundleIdentifiers()
{
    // Filled once by a lambda that is run on the spot. Order and length follow the source list, so
    // the entry at a given index is the lower-cased form of the entry at the same index there. An
    // identifier compared against this list must be lower-cased first.
    static const QStringList list = [] {
        QStringList lowered;
        for (const QString &identifier : webBrowsingBundleIdentifiers())
            lowered.append(identifier.toLower());
        return lowered;
    }();
    return list;
}

const QStringList &CallDetectionTables::browserBundleIdentifiers()
{
    // The engine process is appended to a copy, so it appears only in this list and is not treated
    // as a browser by users of the other two.
    static const QStringList list = webBrowsingBundleIdentifiers() + QStringList{QStringLiteral("com.apple.WebKit.GPU")};
    return list;
}
