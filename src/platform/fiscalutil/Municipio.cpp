// Look-ups in the national municipality list.
#include "platform/fiscalutil/Municipio.h"

#include "platform/base/Text.h"

#include <QHash>

#include <algorithm>

namespace fiscalutil {

namespace {

// Functions rather than constants: the count lives in another file, and a constant built from it
// would be set only when this file's statics are, maybe after a caller's.
const MunicipioIbge *inicio() { return kMunicipiosIbge; }
const MunicipioIbge *fim() { return kMunicipiosIbge + kMunicipiosIbgeCount; }

const MunicipioIbge *primeiroAPartirDe(const MunicipioIbge *de, int codigo)
{
    return std::lower_bound(de, fim(), codigo, [](const MunicipioIbge &m, int c) { return m.codigo < c; });
}

// Names as they are compared: upper case, no accents.
QString chave(const QString &nome, const QString &uf)
{
    return base::upperCase(base::removeAccents(uf)) + u'|' + base::upperCase(base::removeAccents(nome));
}

// Built on the first search by name and kept for the run; C++ makes its initialisation
// thread-safe. Names are unique within a state, so no entry is overwritten.
const QHash<QString, int> &indicePorNome()
{
    static const QHash<QString, int> indice = [] {
        QHash<QString, int> h;
        h.reserve(kMunicipiosIbgeCount);
        for (const MunicipioIbge *m = inicio(); m != fim(); ++m)
            h.insert(chave(QString::fromUtf16(m->nome), QString::fromUtf16(m->uf)), m->codigo);
        return h;
    }();
    return indice;
}

} // namespace

bool municipioIbgeValido(int codigo)
{
    return municipioPorCodigo(codigo) != nullptr;
}

int municipiosDaUf(int codigoUf)
{
    const MunicipioIbge *first = primeiroAPartirDe(inicio(), codigoUf * 100000);
    const MunicipioIbge *last = primeiroAPartirDe(first, (codigoUf + 1) * 100000);
    return int(last - first);
}

const MunicipioIbge *municipioPorCodigo(int codigo)
{
    const MunicipioIbge *m = primeiroAPartirDe(inicio(), codigo);
    return m != fim() && m->codigo == codigo ? m : nullptr;
}

int codigoMunicipioPorNome(const QString &nome, const QString &uf)
{
    return indicePorNome().value(chave(nome, uf), 0);
}

} // namespace fiscalutil
