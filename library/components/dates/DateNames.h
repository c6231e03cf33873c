#pragma once
// Names of weekdays and months in both languages. The first index is the language
// (0 English, 1 Arabic), the second the day (Saturday first) or the month (January or
// Muharram first).
#include <QStringView>

namespace n47 {

enum TxLanguage { TxEnglish = 0, TxArabic = 1 };

// The language of the application's texts: Arabic while it is right-to-left.
TxLanguage CurrentLanguage();

inline constexpr QStringView TxDayName[2][7] = {
    {u"Sat.", u"Sun.", u"Mon.", u"Tue.", u"Wed.", u"Thu.", u"Fri."},
    {u"السبت", u"الأحد", u"الإثنين", u"الثلاثاء", u"الأربعاء", u"الخميس", u"الجمعة"},
};

inline constexpr QStringView TxMonthName[2][12] = {
    {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August",
     u"September", u"October", u"November", u"December"},
    {u"يناير", u"فبراير", u"مارس", u"أبريل", u"مايو", u"يونيو", u"يوليو", u"أغسطس", u"سبتمبر",
     u"أكتوبر", u"نوفمبر", u"ديسمبر"},
};

inline constexpr QStringView TxHijriMonthName[2][12] = {
    {u"Muharram", u"Safar", u"Rabei 1st", u"Rabei 2nd", u"Jumada 1st", u"Jumada 2nd", u"Rajab",
     u"Sha'ban", u"Ramadan", u"Shawwal", u"Dul-Quida", u"Dul-Hija"},
    {u"محرم", u"صفر", u"ربيع أول", u"ربيع ثان", u"جماد أول", u"جماد ثان", u"رجب", u"شعبان",
     u"رمضان", u"شوال", u"ذوالقعدة", u"ذوالحجة"},
};

} // namespace n47
