// TfrmCadNFe's logic: the editor of one NF-e (model 55). It numbers a new note, saves its header,
// prices, taxes and saves its items with their stock moves (each save one transaction), deletes
// and renumbers items, spreads the header's costs, keeps the totals and generates instalments.
#pragma once

#include "fiscal/ImpostosNFe.h"

#include "platform/db/Query.h"

#include <QString>
#include <QVariantMap>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace core {
class TDados;
class TdmForte;
} // namespace core
namespace nfe {
class NotaFiscal;
class TNotasFiscais;
} // namespace nfe

namespace fiscal {

// Which controls the screen offers, by the note's status (SITUACAO).
struct EstadoTela {
    bool gravar = false;     // "F2 | Gravar"
    bool transmitir = false; // "F3 | Transmitir"
    bool imprimir = false;   // "F4 | Imprimir"
    bool editavel = false;   // "F6 | Importar", header panel, "Gerar", "Parcelas", the editable tabs and grids
};

class TfrmCadNFe {
public:
    explicit TfrmCadNFe(core::TDados &dados);

    // The header as typed: NFE_MASTER columns by name (only the ones of kColunasCabecalho).
    QVariantMap cabecalho;
    int codigoNota = 0;          // NFE_MASTER.CODIGO once saved, 0 while new
    double QuantidadeAnterior = 0;
    // The current reference row (NFE_REFERENCIA): its key once saved and the referenced key.
    int codigoReferencia = 0;
    QString referencia;
    // While the item import writes its rows: they come from a document that moved its stock
    // already (EVENDA 'S'), so saving them moves none.
    bool importando = false;

    // A new header for the current company: the highest number of its series plus one, or the
    // company's first number when it has none; a random CNF; status "1".
    void NovaNota();
    // Opens a stored note.
    void Abre(int codigo);
    // Leaving the recipient or carrier: the note keeps its direction (MOVIMENTO); only a note
    // without CFOP gets one proposed, 5102 to the company's state and 6102 to another; a
    // recipient with a CPF is a final consumer.
    void SaiDestinatario();
    // Leaving the carrier code: plate, its state and RNTC come from the chosen carrier, then the
    // rules of leaving the recipient apply.
    void SaiTransportador();
    // The controls by status: F2 "1", F3 "7", F4 "2" or "7", editing "1". After a successful F2
    // the open note offers transmission instead of saving until its header changes again.
    EstadoTela AjustaTela() const;
    // Any change of the header's data ends the state F2 left.
    void HeaderAlterado() { m_gravada = false; }
    // Saves the current reference row (a new one gets the next key) and commits.
    void GravaReferencia(const QString &chave);
    // The referenced keys of the note, in CODIGO order.
    QStringList Referencias() const;
    // Saves the header (insert or update) and commits; false with "Já existe nota com esta
    // numeração!" when a new header repeats the number of another note of the company and series.
    bool GravaCabecalho();

    // The items in ITEM order, as stored.
    std::vector<ItemNFe> Itens() const;
    // A new item of the product: the product rule on the header's data, quantity `qtd`.
    ItemNFe NovoItem(int idProduto, const Currency &qtd) const;
    // The item save rule with its stock move, the row and the header totals in one transaction.
    // A new item (CODIGO 0) gets its key and the next ITEM. Refused while the note is not open.
    void GravaItem(ItemNFe &item);
    // Changes the stored item's quantity (the edit of the grid) and saves it.
    void AlteraQuantidade(int codigoItem, const Currency &qtd);
    // Deletes the item with its stock move back and renumbers the rest 1, 2, 3 ...; false (and
    // nothing done) unless the note's status is "1".
    bool ExcluiItem(int codigoItem);
    // F2: refuses a note without items and a note of another purpose than "0" (normal) without a
    // referenced key; spreads the costs and updates the totals.
    bool Gravar();
    // "Gerar": n instalments due every 30 days, the rounding remainder on the last; nothing when
    // the payment is cash (INDPAG 0); a count below 1 is refused with a message.
    bool GerarParcelas(int n);

    // The CFOP of fuel sales, which need the ANP data of the fuel panel.
    static bool CfopCombustivel(const QString &cfop);
    // The fuel panel's "OK": the ANP product code (digits), its description and the state of
    // consumption of the item; refused with a message (nothing written) when the code is not
    // digits or the state is none of the 27.
    bool GravaCombustivel(int codigoItem, const QString &codigoAnp, const QString &descricaoAnp, const QString &uf);
    // Simples Nacional companies (CRT 1 or 4) show the items' CSOSN instead of their CST.
    bool MostraCSOSN() const;
    // The window's caption: "Emissão de NFe", with " - EM CONTINGÊNCIA" while the company's
    // parameters issue in contingency (FORMAEMISSAO not 0).
    QString Titulo() const;
    // The item double click: false with the message when the user may not change products.
    bool PodeAlterarProduto() const;

    // The consumer box follows the recipient: ticked when its CNPJ field, without ",", "-", "."
    // and "/", has fewer than 12 characters (a CPF), cleared otherwise; left alone without one.
    void AtualizaConsumidor();
    // Before a new item: the header's CFOP must be an active CFOP ("CFOP não encontrado!") and
    // the recipient set ("Cliente não encontrado!").
    bool PodeIncluirItem() const;
    // Typing in the item or tax grid: the typed columns (NFE_DETALHE names) go into the stored
    // item; a new product runs the product rule, a new price or quantity the total; then the item
    // save rule with its stock move, as any save. Columns the grids do not offer are refused.
    void EditaItem(int codigoItem, const QVariantMap &valores);
    // The item's additional text and order number, which the rules do not read.
    struct ExtrasItem {
        QString DESCRICAO_COMPLEMENTAR;
        QVariant NPEDIDO;
        QVariant MOTDESICMS;
    };

    // The note's references (NFE_REFERENCIA), in CODIGO order: key and referenced key.
    std::vector<std::pair<int, QString>> ReferenciasNota() const;
    // A new reference row becomes the current one; its key is taken when it is saved.
    void NovaReferencia();
    // Makes a stored reference row the current one.
    void AbreReferencia(int codigo);
    // Deletes a reference row of the note (committed); the current one then is the first left.
    void ExcluiReferencia(int codigo);

    // "Gerar Boletos": the slip parameters, then a slip for every instalment without one.
    // The number of slips made.
    int GerarBoletos(core::TdmForte &dm);
    // Pop-up "Gerar Boleto": the same for one instalment, when it has no slip yet.
    bool GerarBoleto(core::TdmForte &dm, int codigoFatura);
    // One instalment's slip: registered at the bank, written as PDF, its path stored on the
    // instalment and the slip recorded in the slip register; false with the message otherwise.
    bool GeraBoletoFatura(core::TdmForte &dm, int codigoFatura);
    // Pop-up "Imprimir Boleto": the slip of an instalment that has one, rebuilt and printed.
    bool ImprimirBoleto(core::TdmForte &dm, int codigoFatura);

    // Fills one more document of `notas` from the note as the editor holds it: the header as
    // typed (cabecalho) over its stored row, and its stored items, references and instalments.
    nfe::NotaFiscal &PreencheNFe(nfe::TNotasFiscais &notas, const QString &numero);
    // The product's GLP, GNN, GNI and net weight; all 0 when the product is missing.
    static void LeDadosCombustivel(core::TDados &dados, int idProduto, Currency &glp, Currency &gnn, Currency &gni,
                                   Currency &pesoLiquido);

    // --- What the editor's window shows (CadNFeEditor.cpp). ---
    // The note's instalments (NFE_FATURA) for their grid: a typed row needs a value above zero
    // and a due date, and is committed at once.
    db::Query &qryParcelas() { return *m_parcelas; }
    // Opens `itens` on the note's items, each with its product as the product list shows it,
    // and the instalments.
    void AbreGrades(db::Query &itens);
    // The pickers' rows, code and text: recipients (customers and suppliers), carriers and the
    // active CFOP.
    std::vector<std::pair<int, QString>> Destinatarios() const;
    std::vector<std::pair<int, QString>> Transportadoras() const;
    std::vector<std::pair<int, QString>> CfopsAtivos() const;
    // The stored header's sums under their captions (RotulosTotais); all 0 while the note is new.
    static const QStringList &RotulosTotais();
    std::vector<Currency> TotaisNota() const;
    // The names the header shows beside its codes (empty when there is none).
    QString NomeTransportador() const;
    QString FantasiaEmpresa() const;
    // The recipient's state and CNPJ.
    std::pair<QString, QString> UfCnpjDestinatario() const;

    ContextoImpostos contexto() const;
    // The header as the item rules read it; SUBTOTAL (a sum over the items) only when asked.
    CabecalhoNFe cabecalhoImpostos(bool comSubtotal = false) const;

private:
    bool rateia();
    void AtualizaTotais();
    void cfopDosItens(const QString &novo = QString());
    void moveEstoque(const ItemNFe &item, const Currency &quantidade, bool devolve);
    bool geraEstoque(const ItemNFe &item) const;
    void salvaItem(const ItemNFe &item, bool novo, bool moveuEstoque);
    void gravaItem(ItemNFe &item, const ExtrasItem *extras);
    void gravaItemNaTransacao(ItemNFe &item, const ExtrasItem *extras);
    int empresa() const;
    // The company's and parameters' flags an item save reads, read once per opened note.
    struct Flags {
        bool lidas = false;
        QString GERA_FI_ES, PUXA_CFOP_PRODUTO;
        int idCliente = -1;
        ContextoImpostos contexto;
        // The note's highest ITEM and how many items carry each CFOP, as this editor saved
        // them; read from the note when unknown (-1, empty).
        int maiorItem = -1;
        std::optional<std::map<QString, int>> cfops;
    };
    const Flags &flags() const;
    void esqueceFlags() { m_flags = Flags(); }
    ProdutoNFe produto(int idProduto) const;

    core::TDados &m_dados;
    std::unique_ptr<db::Query> m_parcelas; // held apart, so that the editor moves with its grid's rows
    bool m_gravada = false;
    mutable Flags m_flags;
    // The product NovoItem read, for the save that follows it at once.
    mutable std::optional<ProdutoNFe> m_produtoNovo;
    mutable int m_idProdutoNovo = 0;
};

} // namespace fiscal
