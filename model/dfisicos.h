#pragma once
// The body-dimension model: the stored stature, the 35 estimates computed
// from it, the fixed proportions and the text each estimate is shown as.
//
// Everything here is process-wide and starts at zero. Only the stature
// inputs' change handlers write it. No widgets.

#include <cstdint>

#include <QChar>
#include <QString>

namespace Dfisicos {

extern std::int32_t Estatura;

// Standing figure.
extern float La1, La2, La3, La4, La5, La6, La7, La8, La9, La10, La11;
extern float Ve1, Ve2, Ve3, Ve4, Ve5, Ve6, Ve7, Ve8, Ve9, Ve10;
// Seated figure.
extern float V1, V2, V3, V4, V5;
extern float H1, H2, H3, H4, H5, H6, H7, H8, H9;

// A number with a 64-bit significand: Significando * 2^Expoente, the
// significand's top bit set.
struct TBinario64 {
    std::uint64_t Significando;
    int Expoente;
};

// The TBinario64 nearest to a decimal such as "0.936" (ties to even). Digits
// and one point only; at most 18 significant digits and 18 decimals, not
// zero.
constexpr TBinario64 Binario64(const char *decimal)
{
    std::uint64_t num = 0;
    std::uint64_t den = 1;
    bool ponto = false;
    for (const char *c = decimal; *c != '\0'; ++c) {
        if (*c == '.') {
            ponto = true;
            continue;
        }
        num = num * 10 + std::uint64_t(*c - '0');
        if (ponto)
            den *= 10;
    }
    // Scale num / den into [1, 2), then take 64 bits of it by long division.
    int expoente = 0;
    while (num < den) {
        num *= 2;
        --expoente;
    }
    while (num >= 2 * den) {
        den *= 2;
        ++expoente;
    }
    std::uint64_t q = 0;
    for (int i = 0; i < 64; ++i) {
        const bool bit = num >= den;
        if (bit)
            num -= den;
        q = (q << 1) | std::uint64_t(bit);
        num *= 2;
    }
    // num is now twice the remainder: compare it with den for the half.
    if (num > den || (num == den && (q & 1) != 0)) {
        if (++q == 0) {
            q = std::uint64_t(1) << 63;
            ++expoente;
        }
    }
    return {q, expoente - 63};
}

struct TProporcao {
    const char *Codigo;       // "La1" ... "H9"
    const char *Decimal;      // the proportion as written, "0.936"
    TBinario64 Valor;         // the 64-bit-significand value nearest to it
    float *Estimativa;        // the variable the estimate is stored in

    constexpr TProporcao(const char *codigo, const char *decimal, float *estimativa)
        : Codigo(codigo), Decimal(decimal), Valor(Binario64(decimal)), Estimativa(estimativa)
    {
    }
};

constexpr int NumEstimativas = 35;

// In code order: La1..La11, Ve1..Ve10, V1..V5, H1..H9.
extern const TProporcao Proporcoes[NumEstimativas];

// Stores all 35 estimates, in code order, from Estatura as it is now.
void CalculaEstimativas();

// One estimate as stored: stature times proportion, rounded to a 64-bit
// significand and then to float (both ties to even).
float Estimativa(std::int32_t estatura, TBinario64 proporcao);

// The display text of a stored estimate, 3 to 8 characters, with the
// current regional decimal separator, or with the one given.
QString TextoEstimativa(float v);
QString TextoEstimativa(float v, QChar separador);

} // namespace Dfisicos
