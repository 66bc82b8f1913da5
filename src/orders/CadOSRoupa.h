// TfrmCadOS_Roupa, the clothing-order editor: the order's customer, fabric, team and delivery
// date, one line per garment (generated in numbered runs, coloured, priced), the order's
// pictures kept as file paths, the down payment and the finish.
#pragma once

#include "orders/OrdemServico.h"

#include "core/CamposDataset.h"
#include "platform/db/Query.h"

namespace orders {

struct LinhaRoupa {
    int codigo = 0; // 0: a new line
    int produto = 0;
    base::Currency qtd = base::Currency::fromUnits(1);
    QString tamanho, numero, nome, detalhe;
    QString cor = QStringLiteral("Preto");
    base::Currency preco;
};

class TfrmCadOS_Roupa : public TEditorOS {
public:
    TfrmCadOS_Roupa(core::TDados &dados, core::TDMEstoque &estoque);
    ~TfrmCadOS_Roupa() override;

    static QString caption() { return QStringLiteral("Cadastro de Ordem de Serviço - Descontinuado"); }
    // The colours of the colour panel, and the font colour of a line by its COR (a colour name).
    static const QStringList &cores();
    static QString corDaFonte(const QString &cor);

    // The lines, the pictures (CODIGO, ITEM, CAMINHO), the customers (CODIGO, VIRTUAL_NOME as
    // "RAZAO  |  FANTASIA"), the fabric types and the products.
    db::Query qryItens, qryImagens, qryClientes, qryTecidos, qryProdutos;

    QString textoCliente;   // the text the customer box shows
    QString Cor;            // the colour chosen in the colour panel
    bool pnlCoresVisivel = false;
    bool pnlGerarHabilitado = true;
    bool gradeSomenteLeitura = false;

    LinhaRoupa linha;

    void FormShow();
    // The registers' buttons, and the lists reloaded after them.
    bool btnProdutosVisivel() const;
    bool btnPessoasVisivel() const;
    void recarregaProdutos() { core::reabre(qryProdutos); }
    void recarregaPessoas() { core::reabre(qryClientes); }
    void reabreItens(int posicionaEm = 0);
    int linhaAtual();
    int imagemAtual();

    // "F6  Gerar": as many numbered lines as the quantity field says, as one unit of work.
    void Gerar(const QString &quantidade);
    void novaLinha();
    bool editaLinha(int codigo);
    void escolheProduto(int produto);
    // Stores the line in edit with its stock moves and the totals, as one unit; false when refused.
    bool GravaLinha();
    // Ctrl+Del on the grid: the line deleted, its product's quantity back in stock.
    bool ExcluiItem();

    // "F7  Cores", a colour clicked, a line double-clicked, "F8  Limpar".
    void MostraCores() { pnlCoresVisivel = true; }
    void EscolheCor(const QString &cor);
    void PintaLinha();
    void Limpar();

    // The pictures: added, replaced (a click on the picture), deleted; the path of the current
    // one when its file exists, empty otherwise.
    void AdicionarImagem();
    void TrocarImagem();
    void ExcluirImagem();
    QString arquivoImagemAtual();

    // Leaving the discount amount, or the percentage or subtotal.
    void saiValor();
    void saiPercentual();

    void Gravar();
    void Finalizar();

protected:
    void antesDeGravar() override;

private:
    QVariantMap colunasDaLinha(const LinhaRoupa &l) const;
    QString escolheImagem(); // the picture file chosen; empty when the dialog was cancelled
    void recalculaTotais();
    void gravaCor(int codigoLinha, const QString &cor);
};

} // namespace orders
