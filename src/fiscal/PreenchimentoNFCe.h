// The one builder of an NFC-e document from a stored receipt (an NFCE_MASTER row and its
// NFCE_DETALHE items): identification, issuer, recipient, items with their taxes, totals,
// payments and additional information, filled into the fiscal module's component and its XML
// generated. The NFC-e management screen and the sale closing both fill through it; what differs
// between them is said by the options.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>

#include <optional>

namespace core {
class TDados;
}

namespace fiscal {

class TdmNFe;

struct OpcoesNFCe {
    QString Numero; // nNF, as text
    // Offline contingency: emission type 9 with the contingency time (now) and its reason.
    bool Contingencia = false;
    // The total the header's TOTAL is compared with before the sale's payments are declared; when
    // they differ one cash entry of the header's total is declared.
    base::Currency TotalComparado;
    // CSOSN 101 (credit allowed) has no place on a consumer receipt: sent as 102.
    bool Csosn101Como102 = false;
    // CST 20 carries the item's base reduction (REDUCAO_BASE) and its ICMS is rate × base.
    bool ReducaoCst20 = false;
    // The CST 20 text for the authority when the company's setting is blank.
    QString TextoCst20Padrao;
};

class PreenchimentoNFCe {
public:
    PreenchimentoNFCe(core::TDados &dados, TdmNFe &nfe);

    // Adds one document for receipt `codigo` to the component's list and generates its XML.
    // Raises "Erro:" + the reason.
    void Preenche(int codigo, const OpcoesNFCe &opcoes);

private:
    QString empresa(const char *coluna);
    QString parametro(const char *coluna);
    QString terminalCampo(const char *coluna);
    void preencheItens(int codigo, bool normal, QString &infAdFisco, base::Currency &desonerado);
    void preenchePagamentos(int codigo, const base::Currency &total);

    core::TDados &m_dados;
    TdmNFe &m_nfe;
    OpcoesNFCe m_opcoes;
    db::Query m_empresa, m_parametros, m_terminal;
};

} // namespace fiscal
