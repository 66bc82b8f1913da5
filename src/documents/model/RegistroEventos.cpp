// The event-code registry of the document kinds.
#include "documents/model/RegistroEventos.h"

#include "documents/model/EventosNFe.h"

#include <vector>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

struct RegistroEvento {
    QString nomeDFe;
    TStrToTpEvento conversor;
};

// The NF-e converter is put in when the list is first used, by the list itself: a registration
// made from the NF-e event unit's own start-up code would run only in programs that happen to link
// another symbol of that unit, since the linker leaves an unused member of a static library out.
// Naming the converter here links it wherever the registry is linked, and being first it also
// wins over any later registration under "NFE".
std::vector<RegistroEvento> &registros()
{
    static std::vector<RegistroEvento> lista{{u"NFE"_s, StrToTpEvento}};
    return lista;
}

} // namespace

void RegistrarStrToTpEventoDFe(const TStrToTpEvento &conversor, const QString &nomeDFe)
{
    const QString nome = nomeDFe.toUpper();
    for (const RegistroEvento &r : registros())
        if (r.nomeDFe == nome)
            return;
    registros().push_back({nome, conversor});
}

TpcnTpEvento StrToTpEventoDFe(bool &ok, const QString &codigo, const QString &nomeDFe)
{
    const QString nome = nomeDFe.toUpper();
    TpcnTpEvento result = teNaoMapeado;
    for (const RegistroEvento &r : registros())
        if (r.nomeDFe == nome && r.conversor)
            result = r.conversor(ok, codigo);
    return result;
}

} // namespace docfiscal
