#pragma once
// The body-dimension model: the stored stature, the 35 estimates computed
// from it, the fixed proportions and the text each estimate is shown as.
//
// Everything here is process-wide and starts at zero. Only the stature
// inputs' change handlers write it. No widgets.

#include <cstdint>
#include <limits>

#include <QChar>
#include <QString>

namespace Dfisicos {

// Proportions are held with a 64-bit significand; the products are rounded
// to it before they are rounded to float.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the estimates need the 80-bit extended format");

extern std::int32_t Estatura;

// Standing figure.
extern float La1, La2, La3, La4, La5, La6, La7, La8, La9, La10, La11;
extern float Ve1, Ve2, Ve3, Ve4, Ve5, Ve6, Ve7, Ve8, Ve9, Ve10;
// Seated figure.
extern float V1, V2, V3, V4, V5;
extern float H1, H2, H3, H4, H5, H6, H7, H8, H9;

struct TProporcao {
    const char *Codigo;   // "La1" ... "H9"
    long double Valor;    // nearest 64-bit-significand value to the decimal
    float *Estimativa;    // the variable the estimate is stored in
};

constexpr int NumEstimativas = 35;

// In code order: La1..La11, Ve1..Ve10, V1..V5, H1..H9.
extern const TProporcao Proporcoes[NumEstimativas];

// Stores all 35 estimates, in code order, from Estatura as it is now.
void CalculaEstimativas();

// One estimate as stored: stature times proportion, rounded to a 64-bit
// significand and then to float (both ties to even).
float Estimativa(std::int32_t estatura, long double proporcao);

// The display text of a stored estimate, 3 to 8 characters, with the
// current regional decimal separator, or with the one given.
QString TextoEstimativa(float v);
QString TextoEstimativa(float v, QChar separador);

} // namespace Dfisicos
