// The NCM tax rules (TB_TRIBNCM), a discontinued screen kept reachable for the stored rows: the
// list TfrmBuscaTribNCM with its filters and the editor TfrmCadTribNcm that checks, looks up and
// stores one rule per company scope, NCM, origin, destination and CFOP; and the six code pickers
// the two screens open.
#pragma once

#include "platform/db/Query.h"

#include <QString>

#include <optional>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace registry {

// One rule as the editor's boxes hold it: rates and percentages as typed (comma for decimals),
// codes as chosen.
struct RegraNCM {
    QString ncm, origem, destino, cfop;
    QString cstIcms, csosn;
    QString aliqIcms, reducao, aliqReduzida, fcp, icmsDiferido;
    bool monofasica = false;
    QString mvaNormal, mvaSimples;
    QString cste, csts;
    QString aliqPis, aliqCof;
    QString cstIpi, aliqIpi;
    QString anp, glp, gnn, gni;
    bool vendaPdv = false;
};

// The company scope of the rules: 0 when the current company shares the rules of every company
// (EMPRESA.USAR_TRIB_TODAS_EMP 'S'), else its own code.
int escopoTribNCM(core::TDados &dados);

// The reduction table of the ICMS boxes, with one rounding rule both ways: the part of the base
// still taxed is the reduced rate over the rate, in percent, rounded to two decimals ("70,59" for
// 12 of 17); the reduced rate back from it is rounded to two decimals ("12" from 70,59 of 17).
// Empty when the rate is not a positive number or the other box not a number.
QString reducaoPorAliquota(const QString &aliquota, const QString &aliquotaReduzida);
QString aliquotaPorReducao(const QString &aliquota, const QString &reducao);

// The code boxes of the editor and what they search.
enum class CaixaCodigo { CstIcms, Csosn, PisCofinsEntrada, PisCofinsSaida, Ipi };

class TfrmCadTribNcm {
public:
    explicit TfrmCadTribNcm(core::TDados &dados);

    // Filter given to the CFOP picker: "E", "S" or "ES", and "I" (inside the state) or "E".
    QString cfopEouS, cfopEstInt;
    // The codes chosen in the code boxes.
    QString cstICMSCodigo, csosnCodigo, csteCodigo, cstsCodigo, cstIPICodigo;
    // "Utilizar como venda no PDV" can be ticked; "% Redução" and "% Aliquota Reduzida" enabled.
    bool vendaPdvHabilitado = false;
    bool reducaoHabilitada = false;

    // Entering "Origem": the NCM must be in the IBPT table ("NCM não encontrado!").
    bool confereNCM(const QString &ncm);
    // Leaving a non-empty code box: the first code whose "code - description" contains the
    // typed text; its text for the box (empty, after the message, when none matches). An empty
    // box shows its own message, except the IPI box.
    QString saiCodigo(CaixaCodigo caixa, const QString &digitado);
    // Entering the ICMS code box: the key is checked, the counter-sale flag set and, when
    // `caixaVazia`, the stored rule offered. Returns the rule to show when the user takes it.
    std::optional<RegraNCM> entraCstIcms(const RegraNCM &chave, bool caixaVazia);
    // Whether the rule of that NCM and state pair may be the counter-sale one.
    bool podeVendaPdv(const QString &ncm, const QString &origem, const QString &destino, const QString &cfop);
    // The stored rule of that key in the company scope.
    std::optional<RegraNCM> busca(const QString &ncm, const QString &origem, const QString &destino, int cfop);
    // "F5  | Gravar": the required boxes in order, then the rule updated when its key exists in
    // the scope, else inserted; true when stored (the success message shown).
    bool grava(RegraNCM regra);

    // The control the last handler wants focused (its caption) and the page to show.
    QString foco;
    QString pagina = QStringLiteral("ICMS");

private:
    core::TDados &m_dados;
};

// The list of rules with its filters and the products of the current rule's NCM.
class TfrmBuscaTribNCM {
public:
    explicit TfrmBuscaTribNCM(core::TDados &dados);

    db::Query qryTribNCM;
    db::Query qryProdutos;
    QString cfopEouS, cfopEstInt;

    // "F5 | Atualizar" and the show: every rule of the company scope.
    void atualiza();
    // "&Pesquisar": the scope and every filter that is filled.
    void pesquisa(const QString &ncm, const QString &origem, const QString &destino, const QString &cfop, bool vendaPdv);
    // The products of the current rule's NCM.
    void abreProdutos();
    // Leaving a non-empty CFOP box: false after the message when the CFOP does not fit the states.
    bool confereCFOP(const QString &origem, const QString &destino, const QString &cfop);

    // "F4 | Imprimir" on page `pagina` (0 "Tributações", 1 "Produtos Com NCM"): opens on
    // qryRelatorio the rules of the last search with their NCM description, or the products of
    // the current rule's NCM with that NCM's rules; false when there is nothing to print.
    bool consultaRelatorio(int pagina);
    // The page's template (RelTribNCM.fr3 or RelTribNCMProdutos.fr3) over what was consulted.
    void preparaRelatorio(report::Report &relatorio, int pagina);
    // Shows the preview, or "Informações não encontradas!"; the button is off meanwhile.
    void imprime(int pagina);
    bool btnImpHabilitado = true;
    db::Query qryRelatorio;

private:
    // The filters of the last search, for the print.
    struct Filtro {
        QString ncm, origem, destino, cfop;
        bool vendaPdv = false;
    } m_filtro;
    core::TDados &m_dados;
};

// The six code pickers: one query each, a list on show, a search where the picker has one, and
// the code chosen read from the current row.
enum class Seletor { NCM, Estado, CFOP, CstIcms, PisCofins, IPI };

class ConsultaCodigo {
public:
    ConsultaCodigo(core::TDados &dados, Seletor tipo);

    Seletor tipo;
    // What the caller sets: CFOP `filtro1`/`filtro2`; state `cons` ("N" none); CST `CSOSNorCST`;
    // PIS/COFINS and IPI `tipoES`.
    QString filtro1, filtro2;
    QString cons = QStringLiteral("N");
    QString CSOSNorCST;
    QString tipoES;

    db::Query qry;
    QString caption() const;
    QString tituloBusca() const; // empty: no search box
    // The list on show.
    void FormShow();
    // Every change of the search text (nothing when it is empty, as the pickers did).
    void edtLocChange(const QString &texto);
    // Double click or Enter in the grid: true when the picker closes.
    bool escolhe();
    // The code of the current row ("" or "0" when none).
    QString codigo();

private:
    core::TDados &m_dados;
};

} // namespace registry
