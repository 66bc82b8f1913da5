// Codes and field checks of the CF-e beyond the shared tables.
#include "documents/model/CFeCodigos.h"

#include "documents/model/Conversao.h"
#include "documents/model/FuncoesFiscais.h"

#include <array>
#include <utility>

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

struct CodigoCST {
    TpcnCSTIcms valor;
    const char16_t *codigo;
};

constexpr CodigoCST kSomenteCFe[] = {{cst01, u"01"}, {cst12, u"12"}, {cst13, u"13"}, {cst14, u"14"},
                                     {cst21, u"21"}, {cst72, u"72"}, {cst73, u"73"}, {cst74, u"74"}};

} // namespace

QString CSTIcmsCFeToStr(TpcnCSTIcms v)
{
    for (const CodigoCST &c : kSomenteCFe)
        if (c.valor == v)
            return QString::fromUtf16(c.codigo);
    return CSTIcmsToStr(v);
}

TpcnCSTIcms StrToCSTIcmsCFe(bool &ok, const QString &s)
{
    for (const CodigoCST &c : kSomenteCFe)
        if (s == QStringView(c.codigo)) {
            ok = true;
            return c.valor;
        }
    return StrToCSTIcms(ok, s);
}

QString CompletarZerosEsquerdaCFe(bool ajustar, const QString &nro)
{
    const QString n = nro.trimmed();
    if (ajustar && ValidarNumeros(n) && n.size() < 3)
        return n.rightJustified(3, u'0');
    return n;
}

bool ItemListaServicoCFe(int item)
{
    // The last item of each group of the national service list; items vetoed at enactment are left out.
    static constexpr std::pair<int, int> kGrupos[] = {
        {1, 9}, {2, 1}, {3, 5}, {4, 23}, {5, 9}, {6, 6}, {7, 22}, {8, 2}, {9, 3}, {10, 10},
        {11, 5}, {12, 17}, {13, 5}, {14, 14}, {15, 18}, {16, 2}, {17, 25}, {18, 1}, {19, 1}, {20, 3},
        {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 5}, {26, 1}, {27, 1}, {28, 1}, {29, 1}, {30, 1},
        {31, 1}, {32, 1}, {33, 1}, {34, 1}, {35, 1}, {36, 1}, {37, 1}, {38, 1}, {39, 1}, {40, 1}};
    static constexpr int kVetados[] = {301, 714, 715, 1214, 1301, 1707};
    const int grupo = item / 100, subitem = item % 100;
    for (int v : kVetados)
        if (v == item)
            return false;
    for (const auto &[g, ultimo] : kGrupos)
        if (g == grupo)
            return subitem >= 1 && subitem <= ultimo;
    return false;
}

} // namespace docfiscal
