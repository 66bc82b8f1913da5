// TFrmCadProduto: the product registration screen ("Cadastro de Produtos") over one product row:
// how callers open it, the defaults of a new product, the checks of the save in their order and
// what a write leaves around the row (final code, "SEM GTIN", reference, price history, the
// initial-stock entry, the removal of variants).
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QImage>
#include <QString>

class QJsonObject;

namespace core {
class TDados;
}

namespace registry {

class TFrmCadProduto {
public:
    explicit TFrmCadProduto(core::TDados &dados);
    ~TFrmCadProduto();
    TFrmCadProduto(const TFrmCadProduto &) = delete;
    TFrmCadProduto &operator=(const TFrmCadProduto &) = delete;

    core::TDados &dados() const { return m_dados; }

    // The product row joined to its group's description (GRUPO_SL); one parameter, the code.
    db::Query qryProdutos;
    // Lookups the fields offer: CSOSN codes, PIS/COFINS and IPI situations, the 8-character NCM
    // codes of the tax-burden table, the companies (the row's company shown by name).
    db::Query qryCSOSN, qryCstPisCofins, qryCstIpi, qryNCM, qryEmpresas;
    // The kit's components (PRODUTO_COMPOSICAO of the product), with each component's description
    // as DESCRICAO_SL; one parameter, the kit's code. Each row is committed as it is written, and
    // every change reprices the kit.
    db::Query qryComposicao;

    // Set by the caller before showing: 1 puts the focus on "Preço Compra".
    int Tag = 0;
    bool estoqueInicialSomenteLeitura = false;
    bool gradeComposicaoHabilitados = true;
    bool dataCadastroVisivel = true;

    // "NOVO" or "ALTERAR" while a write runs, empty otherwise.
    QString vOperacao;
    // The sale price of the last write (of the showing, before any): what the price history
    // records as the previous price.
    base::Currency rUltimoPreco;
    // The field the last handler wants focused (a column name), empty for none.
    QString foco;
    // The screen is to close (a save went through, Esc was confirmed).
    bool fechar = false;

    // Opening protocol: a new product (its defaults run) or an existing one in edit.
    void novo();
    // The defaults the product list's F2 and the sale screen's product button add to a new row.
    void completaNovoDaLista();
    void abre(int codigo);

    // Showing: the lookups, the registration date, the reference price and the first focus.
    void FormShow();
    QString dataCadastro() const;
    // Which tabs show, from the row's flags.
    bool abaComposicao();
    bool abaGrade();
    bool abaCombustivel();
    bool abaTabPreco();

    // Leaving "Estoque Inicial" on a new product; leaving "Referência".
    void EstoqueInicialExit();
    void ReferenciaExit();

    // "F5 | Salvar": the checks in order, then the write. True when the row was written (or
    // nothing was being edited) and the screen closes.
    bool btnSalvarClick();
    // Esc: asks; true when the user confirmed and the screen closes.
    bool btnSairClick();
    // The screen closes: an unsaved edit is dropped and TDados::vCodProduto becomes 0.
    void FormClose();

    // The price fields recompute each other when the focus leaves them, in the order they are
    // laid out: "Preço Compra", "% Custos", "Preço Custo", "% Lucro", "Preço Venda" (and the
    // wholesale fields, which recompute the margin as "Preço Venda" does).
    void PrecoCompraExit();
    void PercCustoExit();
    void PrecoCustoExit();
    void MargemExit();
    void PrecoVendaExit();

    // Leaving "Código de Barras", "Cód. Barras (Caixa)" or "Cód. Balança com Préfixo" with the
    // barcode blank gives the product its internal barcode.
    void CodBarraExit();
    void CodBarraAtacadoExit();
    void CodBalancaExit();
    // The internal EAN-13 of a product: "777", the code in at least nine digits, the check digit.
    static QString codigoBarrasInterno(qint64 codigo);

    // The lookup button beside the barcode: fills description, NCM, CEST, weight, price and
    // picture from the EanPictures service, else from Cosmos.
    void btnConsultaGtinClick();
    // What the picture box shows.
    QImage imagem;
    // The folder of the products' pictures (imgProdutos), made when missing.
    static QString pastaImagens();
    // Downloads and stores the picture of barcode `gtin` from `endereco` (or shows the stored one);
    // the stored file's path, empty when it failed.
    QString baixaImagem(const QString &endereco, const QString &gtin, const QString &token);

    // The composition tab: reads the kit's rows (when the product row is opened).
    void abreComposicao();
    // The sum of the components' totals, shown under the grid.
    base::Currency totalComposicao();

    // The variants (PRODUTO_GRADE of the product, by code): read again each time their tab is
    // selected; a new row takes the next code of the whole table; each row is committed as it is
    // written; the description is kept in upper case.
    db::Query qryGrade;
    void abreGrade();
    // The sum of the variants' quantities ("Total:").
    base::Currency totalGrade();
    static QStringList tamanhos();

    // The price lists of the product (TABELA_PRECO_PROD_DETALHE with the list's name as
    // TABELA_SL), read when the product row is opened, and the named lists of the drop-down.
    db::Query qryTabPreco, qryTabelas;
    void abreTabPreco();
    // The buttons "Novo", "Editar", "Gravar", "Delete", "Cancelar" follow the grid's row.
    enum class EstadoTabPreco { SemLinhas, Navegando, Editando, Incluindo };
    EstadoTabPreco estadoTabPreco() const;
    // The list chosen in the drop-down (0: none); "Editar" sets it to the row's list.
    int tabelaEscolhida = 0;
    void novoTabPreco();
    void editarTabPreco();
    // "Gravar": a new row needs a list ("Selecione uma tabela de preço."); true when written.
    bool gravarTabPreco();
    void excluirTabPreco();
    void cancelarTabPreco();

    // The product's earlier sale prices (PROD_ULTIMOS_PRECOS), read when the screen shows.
    db::Query qryUltimosPrecos;
    void abreUltimosPrecos();

    // A click on the picture box while the product is edited: the chosen file's picture is shown
    // (and stored in FOTO with the row). False, with the picture box as it was, when the product
    // is not being edited or the file is no picture.
    bool carregaImagem(const QString &arquivo);

    // Writes the row with its before- and after-write steps and commits; raises the database's
    // error, leaving the row in its edit state.
    void gravaProduto();

    // A situation of ICMS inside the state: origin digit 0 to 8 and one of the twelve codes.
    static bool cstIcmsValido(const QString &cst);
    // The situations that need a CEST.
    static bool exigeCest(const QString &cst);

private:
    void novaLinha(db::Dataset &d);
    bool editando() const;
    int codigo();
    int codigoGravado();
    QString texto(const char *campo);
    bool confereCodigoBarras();
    bool confereDescricao();
    bool confereGradeEstoque();
    bool confereCombustivel();
    bool confereReferencia();
    bool confereGradeDesmarcada();
    bool confereCampos();
    void antesDeGravar();
    void depoisDeGravar();
    void apagaGradeDoProvisorio(int provisorio);
    base::Currency preco(const char *nome);
    void calculaPrecoCusto();
    void calculaPrecoVenda();
    void preencheCodigoInterno(const char *coluna);
    bool consultaEanPictures(const QString &gtin);
    bool consultaCosmos(const QString &gtin);
    void preencheCosmos(const QJsonObject &json, const QString &gtin, const QString &token);
    QString tokenCosmos();
    void poeEmEdicao();
    void preparaComposicao();
    void novoComponente(db::Dataset &d);
    void componenteEscolhido();
    void atualizaPrecoKit();
    void preparaGrades();
    void mostraFoto();
    void guardaFoto();

    core::TDados &m_dados;
    // The user agreed that clearing "Grade" deletes the variant rows (asked at the save).
    bool m_excluiGrade = false;
};

} // namespace registry
