// TFrmManifesto's logic ("Notas de Fornecedor"): the summaries of the NF-e that suppliers issued
// to the company, received from the national distribution service into NFE_MANIFESTO, answered
// as the recipient (confirmation, unknown operation), and the complete note downloaded and handed
// to the supplier-note import.
#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <functional>

namespace core {
class TDados;
}
namespace fiscal {
class TdmNFe;
}
namespace docfiscal {
class TRetDistDFeInt;
}

namespace purchase {

class TFrmManifesto {
public:
    TFrmManifesto(core::TDados &dados, fiscal::TdmNFe &nfe);

    static QString Caption() { return QStringLiteral("Notas de Fornecedor"); }
    // The tabs: 0 "Pendentes" ('P'), 1 "Aceitas" ('M'), 2 "Desconhecidas" ('D'), 3 "Gerou Compras" ('C'), 4 "Todas".
    static QStringList Abas();
    QDate dtInicio, dtFim;
    QString edtLoc;
    int aba = 0;
    int idx = 0; // "Data Entrada", "Data Emissão", "Número", "Chave", "CNPJ", "Nome", "NSU", "Total"
    QString vOrdem = QStringLiteral(" ASC");
    QStringList titulos;
    QString lblLocalizar, lblTotal, lblChave;
    bool botoesVisiveis = false;
    bool btnConfirmarHabilitado = true, btnDesconhecerHabilitado = true, btnLerXmlHabilitado = true, btnChaveHabilitado = true;
    db::Query qryLista;

    // The import screen on a note already loaded (JaLeuXml), modally; the window installs it.
    std::function<void(const QString &xml)> abreImportacao;

    void FormCreate();
    void FormShow();
    void TitleClick(int i);
    void Localiza();
    // The buttons for the current row: 'P' may be answered, 'M' downloaded.
    void AfterScroll();

    // F3: the summaries after the company's last NSU, query after query while the answer's last
    // NSU is behind its highest one; the company's ULTIMONSU follows each answer. After "no
    // document" (137) the next query waits the hour the distribution rules ask for.
    void btnConsultaLoteClick();
    // F2: the summary of one key, asked in an input box.
    void btnConsultaChaveClick();
    // F4: the confirmation of the operation, for the current row or (Yes) every pending listed row.
    void btnConfirmarClick();
    // F5: unknown operation for the current row.
    void btnDesconhecerClick();
    // F6: the complete note (downloaded when not stored), the import screen on it, then the file
    // "<key>.xml" in the Xml_Compra folder beside the program.
    void btnLerXmlClick();

    // When the next query by NSU may be made (invalid: now).
    QDateTime proximaConsulta;
    QString PastaXml() const;

private:
    docfiscal::TRetDistDFeInt &resposta();
    QString cnpjEmpresa();
    int ufEmpresa();
    int gravaResumos(bool soAutorizados);
    void enviaEvento(const QString &chave, bool confirmacao);
    void situacao(int codigo, const QString &s);
    bool temCompra(const QString &chave);
    QString chaveAtual();
    int codigoAtual();
    core::TDados &m_dados;
    fiscal::TdmNFe &m_nfe;
};

} // namespace purchase
