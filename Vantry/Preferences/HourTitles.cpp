#include "Vantry/Preferences/HourTitles.h"

#include <QComboBox>
#include <QLocale>
#include <QTime>

void formatTitlesAsHours(QComboBox &popUp)
{
    const QLocale locale;
    for (int i = 0; i < popUp.count(); ++i) {
        bool ok = false;
        int hour = popUp.itemData(i).toInt(&ok);
        if (!ok)
            hour = i;
        if (hour < 0 || hour > 23)
            continue;
        popUp.setItemText(i, locale.toString(QTime(hour, 0), QLocale::ShortFormat));
    }
}
