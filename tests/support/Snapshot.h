// Every field of the shared state as one comparable value, to see what an
// action changed.
#pragma once

#include <cstdint>
#include <string>

#include "startup/Module1.h"

// Holds a copy of the shared state, so that one taken before an action and one taken after it
// compare with a single ==.
struct Snapshot {
    int16_t now_nen, now_tuki, now_hi;
    std::string sei_nen, sei_tuki, sei_hi, kaku_nen, kaku_tuki, kaku_hi;
    MonthTable tuki_nissu, koyomi_nissu, hyoji_nissu;
    int16_t hyoji_su;
    float pai;
    double furihaba, kizami, isou;
    int16_t iro;
    int32_t sei_tuusan, disp_tuusan;
    int16_t disp_nen, disp_tuki, disp_hi;
    int32_t sei_flg;
    // Floating-point fields compare exactly: the slightest rounding difference counts as a change.
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot Take(const Module1& m) {
    // Filled by position, so the order must match the declarations above; two swapped fields of
    // the same type would still compile.
    return {m.now_nen,    m.now_tuki,     m.now_hi,      m.sei_nen,    m.sei_tuki,    m.sei_hi,
            m.kaku_nen,   m.kaku_tuki,    m.kaku_hi,     m.tuki_nissu, m.koyomi_nissu, m.hyoji_nissu,
            m.hyoji_su,   m.pai,          m.furihaba,    m.kizami,     m.isou,        m.iro,
            m.sei_tuusan, m.disp_tuusan,  m.disp_nen,    m.disp_tuki,  m.disp_hi,     m.sei_flg};
}
