// Codes of the CF-e beyond the shared tables.
#include "documents/model/CFeCodigos.h"

#include "documents/dfe/Conversao.h"

using namespace dfe;

namespace docfiscal {

namespace {

// Converts ICMS codes in both directions: a linear scan of one small local table comes first, and
// a value it does not hold goes to the shared converter.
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
            // Set here on a match alone; on "00", which no row holds, StrToCSTIcms decides ok.
            ok = true;
            return c.valor;
        }
    return StrToCSTIcms(ok, s);
}

} // namespace docfiscal
