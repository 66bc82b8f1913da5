// TfrmEncerrar's logic: the manifests the tax authority reports as still open for the current
// company, kept in MDFE_ENCERRAR, and the closing event for the one the user picks. It owns an
// MDF-e component of its own, configured before each query and each closing.
#pragma once

#include "documents/mdfe/component/DAZuMDFe.h"

#include <QList>
#include <QString>

namespace core {
class TDados;
}
namespace fiscal {
class TdmNFe;
}

namespace transport {

struct MDFeAberto {
    QString Chave;
    QString Protocolo;
};

class TEncerrar {
public:
    // `status` owns the program's one status window, which shows this component's progress too.
    TEncerrar(core::TDados &dados, fiscal::TdmNFe &status);

    // The data module's settings, without the DAMDFE's and without files filed per CNPJ.
    void ConfiguraDAZuMDFe();
    // The open rows of the current company (status other than "E", unset counting as open), by key.
    void LeLista();
    const QList<MDFeAberto> &Lista() const { return m_lista; }
    // The company's open manifests asked again. Only after a successful answer are the current
    // company's rows replaced by the answer's, in one unit of work; the list is re-read in
    // every case, and a failed query raises with its reason, leaving the table as it was.
    void Pesquisar();
    // Sends the closing event of row `indice` of the list, closed where its trip ends: the
    // manifest's UF_FIM and ID_DESTINO, the company's state and city for a key issued elsewhere.
    // On success the row and the "T" manifest of that key become "E" in one unit of work; the
    // message says so, and names a manifest of that key that was not "T" (left as it is).
    // "Não existe MDFe para ser ENCERRADA " for an empty list. The list is re-read on every path.
    QString EncerrarMDFe(int indice);

    mdfe::TDAZuMDFe DAZuMDFe;

private:
    QString cnpjEmpresa() const;

    core::TDados &m_dados;
    fiscal::TdmNFe &m_status;
    QList<MDFeAberto> m_lista;
};

} // namespace transport
