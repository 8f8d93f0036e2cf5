#pragma once

class QComboBox;

// Relabels a pop-up whose items hold hours of the day (item data 0…23, else the item's index) as
// those hours in the user's time format ("9:00 AM" or "09:00").
void formatTitlesAsHours(QComboBox &popUp);
