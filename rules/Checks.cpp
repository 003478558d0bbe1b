// The birth-date dialog's and 再表示's checks, and the date fields' texts and lists (Checks.h).
#include "rules/Checks.h"

#include "chart/clsTavo.h"
#include "text/NumericText.h"

namespace {

using numtext::Comparable;
using numtext::Decimal;
using numtext::Length;

// Gives a one-character text a leading "0" when the other text of the pair
// is of another length, so that 5 and 05 compare equal and 5 comes before 12.
void PadPair(std::string& birth, std::string& shown) {
    // Texts of equal length are left as they are: 5 against 4 already compares rightly. With 5
    // against 12 the shorter becomes 05.
    if (Length(birth) == Length(shown)) return;
    if (Length(shown) == 1) shown = "0" + shown;
    if (Length(birth) == 1) birth = "0" + birth;
}

bool Within(const Decimal& v, long long lo, long long hi) { return v.Compare(lo) >= 0 && v.Compare(hi) <= 0; }

Refusal Redisplay(const char* message, DatePart focus) { return {message, "指定エラー", focus}; }

}  // namespace

// The fields are judged in the order year, month, day, so the focus goes to the first bad one. The
// displayed date is written only after the last check.
std::optional<Refusal> CheckRedisplay(Module1& m, clsTavo& tavo, std::string_view nen, std::string_view tuki,
                                      std::string_view hi) {
    // Compared as texts, in the folded form so that like is compared with like.
    const std::string shownYear = Comparable(nen);
    const std::string birthYear = Comparable(m.kaku_nen);
    std::string bm = Comparable(m.kaku_tuki), tm = Comparable(tuki);
    std::string bd = Comparable(m.kaku_hi), td = Comparable(hi);
    PadPair(bm, tm);
    PadPair(bd, td);
    // The birth month and day matter only in the birth year. For a birth on 1990/5/20, 1990/4/30
    // is refused at the month, while 1991/4/30 passes.
    const bool sameYear = shownYear == birthYear;

    const auto year = numtext::ToWhole16(nen);
    if (!Decimal::Parse(nen) || shownYear < birthYear || !year.ok())
        return Redisplay("年が正しくありません。", DatePart::nen);
    const auto month = Decimal::Parse(tuki);
    if (!month) return Redisplay("月が正しくありません。", DatePart::tuki);
    if (!Within(*month, 1, 12) || (sameYear && tm < bm)) return Redisplay("月が正しくありません。", DatePart::tuki);
    const auto day = Decimal::Parse(hi);
    if (!day) return Redisplay("日が正しくありません。", DatePart::hi);
    if (!Within(*day, 1, 31)) return Redisplay("日が正しくありません。", DatePart::hi);
    // The birth date itself passes, as only an earlier day is refused.
    if (sameYear && tm == bm && td < bd) return Redisplay("日が正しくありません。", DatePart::hi);
    const bool february = month->Compare(2) == 0;
    if (february && day->Compare(29) > 0) return Redisplay("日が正しくありません。", DatePart::hi);
    // Only a 29th needs the leap rule. The other months have no limit here but 31, so April 31
    // passes.
    if (february && day->Compare(29) == 0 && tavo.URUDOSI(year.value) != 1)
        return Redisplay("日が正しくありません。", DatePart::hi);

    // The month and day are converted without asking ok(), because the range checks above have
    // already bounded them.
    m.disp_nen = year.value;
    m.disp_tuki = numtext::ToWhole16(tuki).value;
    m.disp_hi = numtext::ToWhole16(hi).value;
    return std::nullopt;
}

std::optional<Refusal> CheckBirthEntry(Module1& m, std::string_view nen, std::string_view tuki,
                                       std::string_view hi) {
    // Each text is stored before it is judged, so a refusal leaves the new text in sei_*, while
    // kaku_* keeps the accepted birth date until AcceptBirthEntry.
    m.sei_nen = std::string(nen);
    const auto year = Decimal::Parse(m.sei_nen);
    if (!year || !Within(*year, 1900, m.now_nen))
        return Refusal{"入力年が正しくありません。", "入力年エラー", DatePart::nen};

    m.sei_tuki = std::string(tuki);
    const auto month = Decimal::Parse(m.sei_tuki);
    if (!month) return Refusal{"月を入力して下さい。", "未入力エラー", DatePart::tuki};
    if (!Within(*month, 1, 12)) return Refusal{"入力月が正しくありません。", "入力月エラー", DatePart::tuki};

    m.sei_hi = std::string(hi);
    const auto day = Decimal::Parse(m.sei_hi);
    if (!day) return Refusal{"日を入力して下さい。", "未入力エラー", DatePart::hi};
    const bool shortMonth = month->Compare(4) == 0 || month->Compare(6) == 0 || month->Compare(9) == 0 ||
                            month->Compare(11) == 0;
    if (!Within(*day, 1, 31) || (shortMonth && day->Compare(30) > 0))
        return Refusal{"入力日が正しくありません。", "入力日エラー", DatePart::hi};
    if (month->Compare(2) == 0) {
        // The leap rule must run before the comparison below, which reads the February length it
        // sets: for 2023 that is 28, and a 29 is refused. The table keeps this length afterwards.
        ApplyLeapRule(numtext::ToWhole16(m.sei_nen).value, m.tuki_nissu(2));
        if (day->Compare(m.tuki_nissu(2)) > 0)
            return Refusal{"入力日が正しくありません。", "入力日エラー", DatePart::hi};
    }
    // Not after today, decided on the whole numbers the chart makes of the
    // texts: 2025.6 is the year 2026 there.
    const int16_t y = numtext::ToWhole16(m.sei_nen).value;
    const int16_t mo = numtext::ToWhole16(m.sei_tuki).value;
    const int16_t d = numtext::ToWhole16(m.sei_hi).value;
    // Later years were refused above, so only this year can hold a future date. If today is
    // 2025/6/15, 2025/7/1 fails at the month, 2025/6/16 at the day, and today passes.
    const bool thisYear = y == m.now_nen;
    if (thisYear && mo > m.now_tuki) return Refusal{"入力月が正しくありません。", "入力月エラー", DatePart::tuki};
    if (thisYear && mo == m.now_tuki && d > m.now_hi)
        return Refusal{"入力日が正しくありません。", "入力日エラー", DatePart::hi};
    return std::nullopt;
}

// Call this only once sei_* holds a checked date, since nothing is tested here. It resets the
// displayed date, so a caller wanting another one sets disp_* afterwards, as ChartOfItsOwn does.
void AcceptBirthEntry(Module1& m) {
    m.sei_flg = 1;
    m.kaku_nen = m.sei_nen;
    m.kaku_tuki = m.sei_tuki;
    m.kaku_hi = m.sei_hi;
    DisplayToday(m);
}

void DisplayToday(Module1& m) {
    m.disp_nen = m.now_nen;
    m.disp_tuki = m.now_tuki;
    m.disp_hi = m.now_hi;
}

DateTexts TodayTexts(const Module1& m) {
    return {std::to_string(m.now_nen), std::to_string(m.now_tuki), std::to_string(m.now_hi)};
}

DateTexts BirthDialogTexts(const Module1& m) {
    if (m.sei_flg == 1) return {m.sei_nen, m.sei_tuki, m.sei_hi};
    return TodayTexts(m);
}

namespace {

std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> out;
    const int step = first <= last ? 1 : -1;
    for (int v = first;; v += step) {
        out.push_back(std::to_string(v));
        // Testing after the push includes both ends, and gives one item when first equals last.
        if (v == last) break;
    }
    return out;
}

}  // namespace

DateLists MainWindowLists(const Module1& m) {
    return {Numbers(m.now_nen - 10, m.now_nen + 10), Numbers(1, 12), Numbers(1, 31)};
}

DateLists BirthDialogLists(const Module1& m) {
    // In 2025 the list ends at 1925, though CheckBirthEntry takes years back to 1900.
    return {Numbers(m.now_nen, m.now_nen - 100), Numbers(1, 12), Numbers(1, 31)};
}

bool PickChangesDate(std::string_view picked, int16_t displayed) {
    const auto shown = numtext::ToWhole16(picked);
    // A pick that does not convert counts as a change. Numbers are compared, not texts, so 05
    // against a displayed 5 is none.
    return !shown.ok() || shown.value != displayed;
}
