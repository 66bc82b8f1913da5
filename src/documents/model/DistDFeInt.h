// TDistDFeInt: the request to the national document-distribution service (distDFeInt) in its three
// forms: everything after the last NSU received, one NSU, or one document by its access key.
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/dfe/Tipos.h"

#include <QString>

namespace docfiscal {

class TDistDFeInt {
public:
    // For NF-e: the layout version, "xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "nfeDadosMsg",
    // "consChNFe", "chNFe", true. An empty message group tag writes no message group.
    TDistDFeInt(const QString &versao, const QString &atributoNamespace, const QString &grupoMensagem,
                const QString &grupoChave, const QString &tagChave, bool gravarCUFAutor);

    dfe::TGerador Gerador;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString Chave;

    // The request in Gerador.ArquivoFormatoXML; true when no alert was gathered. An NSU that is no
    // number of up to fifteen digits is refused with an alert: sent as zeros it would restart the
    // distribution from the beginning.
    bool GerarXML();
    // "yyyymmddhhnnss-con-dist-dfe.xml" of the clock's now.
    QString ObterNomeArquivo() const;

private:
    void campoNSU(const QString &ID, const QString &TAG, const QString &valor, const QString &descricao);

    QString m_versao, m_namespace, m_grupoMensagem, m_grupoChave, m_tagChave;
    bool m_gravarCUFAutor;
};

} // namespace docfiscal
