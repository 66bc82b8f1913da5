// The NF-e entry's item rules: pricing an item from its product, taxing it on each save (ICMS,
// IPI, PIS, COFINS, ST, DIFAL, approximate taxes), spreading the header's costs over the items
// and keeping the header's totals. Pure logic on plain rows, so the screen and the item import
// share it and tests run it without a database.
#pragma once

#include "platform/base/Currency.h"

#include <QString>
#include <functional>
#include <vector>

namespace fiscal {

using base::Currency;

// The product columns the rules read, with its IBPT rates as stored (text, '.' decimal point).
struct ProdutoNFe {
    bool existe = false; // the product was found
    Currency PR_VENDA;
    QString UNIDADE, TIPO, NCM, CODBARRA;
    QString CSTICMS, CSOSN, CST_EXTERNO, CSOSN_EXTERNO;
    Currency ALIQ_ICM, ALIQ_ICMS_EXTERNO;
    QString CFOP, CFOP_EXTERNO, CSTS, CSTIPI;
    Currency ALIQ_PIS, ALIQ_COF, ALIQ_IPI, FCP, MVA, REDUCAO_BASE;
    QString NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL;
};

// The item columns of NFE_DETALHE that the rules read or write.
struct ItemNFe {
    int CODIGO = 0;
    int ITEM = 0;
    int ID_PRODUTO = 0;
    QString COD_BARRA, NCM, CFOP, CST, CSOSN, TIPO, UNIDADE, CST_IPI, CST_PIS, CST_COFINS;
    Currency QTD, PRECO, TOTAL;
    Currency FRETE, SEGURO, OUTROS, DESCONTO;
    Currency BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, BASE_ICMS_ST, VALOR_ICMS_ST;
    Currency BASE_IPI, ALIQ_IPI, VALOR_IPI;
    Currency BASE_PIS_ICMS, ALIQ_PIS_ICMS, VALOR_PIS_ICMS;
    Currency BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, VALOR_COFINS_ICMS;
    Currency VBCUFDEST, VFCP, PICMSUFDEST, PICMSINTER, PICMSINTERPART, VFCPUFDEST, VICMSUFDEST, VICMSUFREMET;
    Currency VICMSDESON, BASE_DESONERACAO, ALIQ_DESONERACAO;
    Currency TRIB_FED, TRIB_IMP, TRIB_EST, TRIB_MUN;
};

// The header columns of NFE_MASTER that the rules read (CFOP, flags, typed costs) or keep (totals).
struct CabecalhoNFe {
    QString CFOP;
    QString CONSUMIDOR_FINAL; // "S" final consumer
    QString FINALIDADE;       // "0" normal ... "3" return
    Currency SUBTOTAL, DESCONTO, SEGURO, OUTROS, FRETE;
    Currency BASE_IPI, BASEICMS, BASE_ICMS_ST, BASEICMSPIS, BASEICMSCOF;
    Currency TOTAL_IPI, TOTALICMS, VALOR_ICMS_ST, TOTALICMSPIS, TOTALICMSCOFINS, TOTAL_DESONERACAO;
    Currency VFCPUFDEST, VICMSUFDEST, VICMSUFREMET;
    Currency TRIB_MUN, TRIB_IMP, TRIB_EST, TRIB_FED;
    Currency TOTAL;
};

// Who issues and who receives: the company's regime and shares, the recipient's state, and the
// company's ICMS table (rate from one state to another; a state's internal rate is its rate to itself).
struct ContextoImpostos {
    QString UF;                 // EMPRESA.UF
    int CRT = 3;                // 1 or 4: Simples Nacional
    QString PUXA_CFOP_PRODUTO;  // "S": CFOP from the product
    QString RECOLHE_FCP;        // "S": the company pays the FCP of interstate consumer sales
    Currency DIFAL_ORIGEM, DIFAL_DESTINO;
    QString UFDestinatario;     // PESSOA.UF of the recipient
    QString ISENTO;             // PESSOA.ISENTO: "2" not a taxpayer
    std::function<Currency(const QString &origem, const QString &destino)> BuscaIcms;

    bool interestadual() const { return !UFDestinatario.isEmpty() && UFDestinatario.compare(UF, Qt::CaseInsensitive) != 0; }
    Currency aliquotaInterestadual() const;
    Currency aliquotaInternaDestino() const;
};

// round2(rate × base / 100) computed exactly, half away from zero.
Currency percentual(const Currency &aliquota, const Currency &base);

// TOTAL = QTD × PRECO rounded to two decimals, after a price or quantity is typed.
void CalculaTotalItem(ItemNFe &item);
// The product rule: after the item's product changes; it ends with CalculaTotalItem.
void AplicaProduto(ItemNFe &item, const ProdutoNFe &produto, const CabecalhoNFe &cabecalho, const ContextoImpostos &ctx);
// The item save rule without its stock move (the screen moves stock between the IPI/PIS steps
// and the Simples zeroing, which reads none of the values the move writes).
void RegraGravacaoItem(ItemNFe &item, const ProdutoNFe &produto, const CabecalhoNFe &cabecalho, const ContextoImpostos &ctx);
void CalculaICMSST(ItemNFe &item, const ProdutoNFe &produto, const ContextoImpostos &ctx);
void CalculaDifal(ItemNFe &item, const ProdutoNFe &produto, const CabecalhoNFe &cabecalho, const ContextoImpostos &ctx);
void CalculaIBPT(ItemNFe &item, const ProdutoNFe &produto, const CabecalhoNFe &cabecalho);
// Spreads the header's discount, insurance, other costs and freight over the items by their
// totals, the rounding remainder to the item of largest total; each item then passes the tax
// steps and the save rule. `produtos[i]` is the product of `itens[i]`. A note whose items total
// 0 is refused before the division.
void RateiaValores(std::vector<ItemNFe> &itens, const std::vector<ProdutoNFe> &produtos, const CabecalhoNFe &cabecalho,
                   const ContextoImpostos &ctx);
// The index of the item of largest TOTAL (the first among equals), -1 for none.
int ItemDeMaiorTotal(const std::vector<ItemNFe> &itens);
void AtualizaTotais(CabecalhoNFe &cabecalho, const std::vector<ItemNFe> &itens);
// The values of `n` instalments of `total`, each at two decimals, the rounding remainder on the
// last one so that they add up to the total. Refuses n < 1 with a message.
std::vector<Currency> ValoresParcelas(const Currency &total, int n);

} // namespace fiscal
