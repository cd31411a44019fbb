#include "core/calendar/Lunar.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tilvaro {

namespace {

// One entry per Gregorian year from 1901, its four bytes from the most
// significant down:
//  byte 0: bit 7 set when the lunar month running on 1 January is the 12th
//          (else the 11th); bits 0-6 the lunar day of 1 January;
//  bytes 1-2: month lengths from that month on, bit 15 first (set: 30 days);
//  byte 3: the month a leap month follows, 0 for none.
// Two entries were mended against the astronomical calendar: in 1989 the 6th
// month has 30 days and the 7th 29 (the 7th begins on 2 August), in 2013 the
// 4th has 29 and the 5th 30 (the 5th begins on 8 June, so the Dragon Boat
// festival falls on 12 June).
constexpr std::array<uint32_t, 150> kYearTable = {
    0x0B52BA00, 0x16A95D00, 0x83A93705, 0x0E749B00, 0x1AB65500, 0x87B55504, 0x1155AA00, 0x1CA6B500,
    0x8AA57502, 0x1452BA00, 0x81526E06, 0x0DE93700, 0x18749700, 0x86EA9605, 0x106D5500, 0x1A35AA00,
    0x884B6A02, 0x13A56D00, 0x1ED26E07, 0x0BD25E00, 0x17E92E00, 0x84D92D05, 0x0FDA9500, 0x195B5200,
    0x8756D404, 0x114ADA00, 0x1CA55D00, 0x89A4BD02, 0x15D25D00, 0x82B25B06, 0x0DB52B00, 0x18BA9500,
    0x86B6A505, 0x1056B400, 0x1A4ADA00, 0x8749BA03, 0x13A4BB00, 0x1EB25B07, 0x0B725700, 0x16752B00,
    0x846D2A06, 0x0FAD5500, 0x1955AA00, 0x86556C04, 0x12C97600, 0x1C64B700, 0x8AE4AE02, 0x15EA5600,
    0x83DA5507, 0x0D5B2A00, 0x18AD5500, 0x85AAD505, 0x10536A00, 0x1BA96D00, 0x88A95D03, 0x13D4AE00,
    0x81D4AB08, 0x0CBA5500, 0x165AAA00, 0x8356AA06, 0x0FAAD500, 0x1952DA00, 0x8652BA04, 0x11A95D00,
    0x1DD49B00, 0x8A749B03, 0x15B65500, 0x82AD5507, 0x0D55AA00, 0x18A5B500, 0x85A57505, 0x0F52B600,
    0x1B693700, 0x89E93704, 0x13749700, 0x81EA9608, 0x0C6D5200, 0x162DAA00, 0x834B6A06, 0x0EA56D00,
    0x1AD26E00, 0x87D25E04, 0x12E92E00, 0x1DEC960A, 0x0BDA9500, 0x155B5200, 0x8256D206, 0x0C2ADA00,
    0x18A55D00, 0x85A4BD05, 0x10D25D00, 0x1BD92D00, 0x89B52B03, 0x14BA9500, 0x81B59508, 0x0B56B200,
    0x162ADA00, 0x8349B605, 0x0E64BB00, 0x19B25B00, 0x876A5704, 0x12752B00, 0x1DB69500, 0x8AAD5502,
    0x1555AA00, 0x82556C07, 0x0DC97600, 0x1764B700, 0x86E4AE05, 0x11EA5600, 0x1B6D2A00, 0x885AAA04,
    0x14AB5500, 0x81AAD509, 0x0B52EA00, 0x16A96D00, 0x84A95D06, 0x0FD4AE00, 0x1AEA4D00, 0x87BA5504,
    0x125AAA00, 0x1DAB5500, 0x8AA6D502, 0x1452DA00, 0x8252BA06, 0x0DA93B00, 0x18B49B00, 0x85749B05,
    0x11B54D00, 0x1CD6A900, 0x8835AA03, 0x13A5B500, 0x81A5750B, 0x0B52B600, 0x16693700, 0x84E92F06,
    0x10F49700, 0x1A754B00, 0x876D5205, 0x112D6900, 0x1D95B500, 0x8AA56D02, 0x15D26E00, 0x82D25E07,
    0x0EE92E00, 0x19EA9600, 0x86DA9505, 0x105B4A00, 0x1CAB6900, 0x882AD803,
};
static_assert(kYearTable.size() == kLunarLastYear - kLunarFirstYear + 1);

constexpr const char* kMonthNames[12] = {"正", "二", "三", "四", "五", "六",
                                         "七", "八", "九", "十", "冬", "腊"};
// The 31st entry only serves LunarStyleText (a Gregorian day 31).
constexpr const char* kDayNames[31] = {"初一", "初二", "初三", "初四", "初五", "初六", "初七",  "初八",
                                       "初九", "初十", "十一", "十二", "十三", "十四", "十五",  "十六",
                                       "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三",  "廿四",
                                       "廿五", "廿六", "廿七", "廿八", "廿九", "三十", "三十一"};
constexpr const char* kStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr const char* kBranches[12] = {"子鼠", "丑牛", "寅虎", "卯兔", "辰龙", "巳蛇",
                                       "午马", "未羊", "申猴", "酉鸡", "戌狗", "亥猪"};
constexpr const char* kLeapMark = "闰";
constexpr const char* kMonthWord = "月";

// A year's entry unpacked: the months from the one running on 1 January on.
struct YearMonths {
    int month[17] = {}; // negative: leap month
    int length[16] = {};
    int firstDay = 1; // lunar day of 1 January
};

YearMonths UnpackYear(int year)
{
    const uint32_t e = kYearTable[static_cast<size_t>(year - kLunarFirstYear)];
    const int b0 = static_cast<int>(e >> 24);
    const int bits = static_cast<int>((e >> 8) & 0xFFFF);
    const int leapAfter = static_cast<int>(e & 0xFF);
    YearMonths y;
    y.month[0] = (b0 & 0x80) ? 12 : 11;
    y.firstDay = b0 & 0x7F;
    for (int k = 0; k < 16; ++k) {
        y.length[k] = (bits >> (15 - k)) & 1 ? 30 : 29;
        if (y.month[k] == leapAfter)
            y.month[k + 1] = -leapAfter;
        else
            y.month[k + 1] = std::abs(y.month[k]) % 12 + 1;
    }
    return y;
}

// Every day of the table's years as its packed lunar date, worked out once.
// Walking a year's months day by day gives what the rule for a single day
// gives (the lunar day of 1 January, then the days since, month by month
// through the lengths), and lets windows and searches look days up directly.
// The month running on 1 January is a leap month when the previous year's
// 31 December lies in a leap month.
class DayTable {
public:
    DayTable()
    {
        firstDayNumber_ = DayNumberOf(Date{kLunarFirstYear, 1, 1});
        const int64_t end = DayNumberOf(Date{kLunarLastYear + 1, 1, 1});
        packed_.assign(static_cast<size_t>(end - firstDayNumber_), 0);
        size_t n = 0;
        bool prevLastDayLeap = false;
        for (int year = kLunarFirstYear; year <= kLunarLastYear; ++year) {
            const YearMonths y = UnpackYear(year);
            const int days = IsLeapYear(year) ? 366 : 365;
            const size_t yearStart = n;
            int k = 0;
            int day = y.firstDay;
            bool leap = y.month[0] < 0 || (year > kLunarFirstYear && prevLastDayLeap);
            for (int i = 0; i < days; ++i, ++day) {
                if (day > y.length[k]) {
                    // Sixteen months always cover a year; leave the rest of a
                    // damaged entry without a date rather than read past it.
                    if (k == 15)
                        break;
                    ++k;
                    day = 1;
                    leap = y.month[k] < 0;
                }
                const int v = 100 * std::abs(y.month[k]) + day;
                packed_[yearStart + static_cast<size_t>(i)] = static_cast<int16_t>(leap ? -v : v);
            }
            n = yearStart + static_cast<size_t>(days);
            prevLastDayLeap = packed_[n - 1] < 0;
        }
    }

    int packedOf(int64_t dayNumber) const
    {
        const int64_t i = dayNumber - firstDayNumber_;
        if (i < 0 || i >= static_cast<int64_t>(packed_.size()))
            return 0;
        return packed_[static_cast<size_t>(i)];
    }

private:
    int64_t firstDayNumber_ = 0;
    std::vector<int16_t> packed_;
};

const DayTable& Days()
{
    static const DayTable table;
    return table;
}

bool InRange(const Date& d)
{
    return d.year >= kLunarFirstYear && d.year <= kLunarLastYear;
}

std::optional<LunarDate> Unpack(int packed)
{
    if (packed == 0)
        return std::nullopt;
    const int v = std::abs(packed);
    return LunarDate{v / 100, packed < 0, v % 100};
}

std::string MonthTextOf(const LunarDate& l)
{
    const std::string name = kMonthNames[l.month - 1];
    return l.leap ? kLeapMark + name : name + kMonthWord;
}

} // namespace

int LunarPackedOfDay(int64_t dayNumber)
{
    return Days().packedOf(dayNumber);
}

std::optional<LunarDate> LunarDateOf(const Date& date)
{
    if (!InRange(date) || !IsValidDate(date.year, date.month, date.day))
        return std::nullopt;
    return Unpack(LunarPackedOfDay(DayNumberOf(date)));
}

int PackLunarDate(const LunarDate& d)
{
    const int n = 100 * d.month + d.day;
    return d.leap ? -n : n;
}

int PackLunarDate(const std::optional<LunarDate>& d)
{
    return d ? PackLunarDate(*d) : 0;
}

std::string LunarMonthText(const Date& date)
{
    const auto l = LunarDateOf(date);
    return l ? MonthTextOf(*l) : std::string();
}

std::string LunarDayText(const Date& date)
{
    const auto l = LunarDateOf(date);
    return l ? std::string(kDayNames[l->day - 1]) : std::string();
}

std::string LunarDateText(const Date& date)
{
    const auto l = LunarDateOf(date);
    return l ? MonthTextOf(*l) + kDayNames[l->day - 1] : std::string();
}

std::optional<int> LunarYearNumber(const Date& date)
{
    const auto l = LunarDateOf(date);
    if (!l)
        return std::nullopt;
    // Still the previous lunar year in the first months of the Gregorian one
    // while the eleventh or twelfth lunar month runs.
    const bool lateMonth = l->month == 11 || l->month == 12;
    return date.month >= 1 && date.month <= 3 && lateMonth ? date.year - 1 : date.year;
}

std::string LunarYearName(const Date& date)
{
    const auto y = LunarYearNumber(date);
    if (!y)
        return {};
    const auto mod = [](int a, int n) { return ((a % n) + n) % n; };
    return std::string(kStems[mod(*y - 1974, 10)]) + kBranches[mod(*y - 1972, 12)];
}

std::string LunarStyleText(const Date& date)
{
    if (!InRange(date) || !IsValidDate(date.year, date.month, date.day))
        return {};
    return std::string(kMonthNames[date.month - 1]) + kMonthWord + kDayNames[date.day - 1];
}

std::string LunarMonthName(int month)
{
    return month >= 1 && month <= 12 ? std::string(kMonthNames[month - 1]) : std::string();
}

std::string LunarDayName(int day)
{
    return day >= 1 && day <= 30 ? std::string(kDayNames[day - 1]) : std::string();
}

std::optional<int> LunarLeapMonthOf(int lunarYear)
{
    if (lunarYear < kLunarFirstYear || lunarYear > kLunarLastYear)
        return std::nullopt;
    // A lunar year begins between 21 January and 20 February of its Gregorian
    // year and lasts at most 385 days.
    const int64_t first = DayNumberOf(Date{lunarYear, 1, 1});
    for (int64_t d = first; d < first + 420; ++d) {
        const int packed = LunarPackedOfDay(d);
        if (packed < 0 && LunarYearNumber(DateOfDayNumber(d)) == lunarYear)
            return -packed / 100;
    }
    return std::nullopt;
}

bool LunarDateMatches(const Date& date, int month, int day)
{
    const auto l = LunarDateOf(date);
    return l && !l->leap && l->month == month && l->day == day;
}

DateTime LunarSearch(DateTime dt)
{
    const Date start = dt.date();
    // Outside the table the search text is empty and so is the text of the
    // argument's own day: the argument matches itself.
    if (!InRange(start))
        return dt;
    // Equal texts mean the same non-leap month and day: a leap month's text
    // has no month word, and no lunar month has a 31st.
    const int wanted = 100 * start.month + start.day;
    const int64_t first = dt.dayNumber();
    for (int k = 0; k <= 750; ++k) {
        if (LunarPackedOfDay(first + k) == wanted)
            return dt.addDays(k);
    }
    return dt;
}

} // namespace tilvaro
