// TfrmCadNFe's logic: the editor of one NF-e (model 55). It numbers a new note, saves its header,
// prices, taxes and saves its items with their stock moves (each save one transaction), deletes
// and renumbers items, spreads the header's costs, keeps the totals and generates instalments.
#pragma once

#include "fiscal/ImpostosNFe.h"

#include <QString>
#include <QVariantMap>
#include <vector>

namespace core {
class TDados;
}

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

    ContextoImpostos contexto() const;
    // The header as the item rules read it; SUBTOTAL (a sum over the items) only when asked.
    CabecalhoNFe cabecalhoImpostos(bool comSubtotal = false) const;

private:
    bool rateia();
    void AtualizaTotais();
    void cfopDosItens();
    void moveEstoque(const ItemNFe &item, const Currency &quantidade, bool devolve);
    bool geraEstoque(const ItemNFe &item) const;
    void salvaItem(const ItemNFe &item, bool novo, bool moveuEstoque);
    int empresa() const;

    core::TDados &m_dados;
    bool m_gravada = false;
};

} // namespace fiscal
