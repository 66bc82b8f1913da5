// The check every character of the SPED text goes through: what the validator reads as
// ISO-8859-1 text (no control code), copied as it is checked.
#pragma once

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sped {

// Copies `n` characters to `destino` (bytes or UTF-16 units) and tells whether every one is
// ISO-8859-1 text; eight at a time where the processor allows, the rest one by one. On false the
// destination holds a part of the copy, to be thrown away.
template <typename Destino>
inline bool copiaTextoValido(Destino *destino, const char16_t *origem, qsizetype n)
{
    static_assert(sizeof(Destino) == 1 || sizeof(Destino) == 2);
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i altos = _mm_set1_epi16(short(0xFF00));
    const __m128i blocos = _mm_set1_epi16(short(0xFFE0));
    const __m128i c1 = _mm_set1_epi16(0x80);
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(origem + i));
        const __m128i bloco = _mm_and_si128(v, blocos);
        // Valid: no bits above 0xFF, not 0x00-0x1F, not 0x80-0x9F, not 0x7F.
        const __m128i latin1 = _mm_cmpeq_epi16(_mm_and_si128(v, altos), zero);
        const __m128i controle = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(bloco, zero), _mm_cmpeq_epi16(bloco, c1)),
                                              _mm_cmpeq_epi16(v, del));
        if (_mm_movemask_epi8(_mm_andnot_si128(controle, latin1)) != 0xFFFF)
            return false;
        if constexpr (sizeof(Destino) == 1)
            _mm_storel_epi64(reinterpret_cast<__m128i *>(destino + i), _mm_packus_epi16(v, v));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i *>(destino + i), v);
    }
#endif
    // The rest of a short text is plain ASCII as a rule: one comparison a character, the exact
    // check only when another character is among them.
    const qsizetype cauda = i;
    unsigned foraAscii = 0;
    for (; i < n; ++i) {
        const char16_t c = origem[i];
        foraAscii |= unsigned(unsigned(c) - 0x20u >= 0x5Fu);
        destino[i] = Destino(c);
    }
    if (foraAscii == 0)
        return true;
    unsigned fora = 0;
    for (i = cauda; i < n; ++i) {
        const char16_t c = origem[i];
        fora |= unsigned(c < 0x20) | unsigned(c == 0x7F) | unsigned(c > 0xFF) | unsigned(c - 0x80u < 0x20u);
    }
    return fora == 0;
}

} // namespace sped
