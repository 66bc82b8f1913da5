// TfrmCadOS, "Lançamento OS": the service-order editor's logic: the header with its customer,
// attendant and equipment, the service and part lines with their stock moves and the variant
// picker, service start and finish, the scan field, discounts and totals, save and finish.
#pragma once

#include "orders/OrdemServico.h"

#include "platform/db/Query.h"

#include <functional>

namespace orders {

// The line being entered or changed, as the grid's columns hold it.
struct LinhaOS {
    int codigo = 0; // 0: a new line
    QString tipo;   // 'S' service, 'P' part, empty without a product
    int produto = 0;
    int grade = 0;
    QString discriminacao;
    base::Currency qtd = base::Currency::fromUnits(1);
    base::Currency preco;
    int funcionario = 0;
    QString situacao;
};

// What the size/colour picker answered: the variant and its price; idGrade 0 when nothing was chosen.
struct EscolhaGrade {
    int idGrade = 0;
    base::Currency aPreco;
};

class TfrmCadOS : public TEditorOS {
public:
    TfrmCadOS(core::TDados &dados, core::TDMEstoque &estoque);
    ~TfrmCadOS() override;

    static QString caption() { return QStringLiteral("Lançamento OS"); }

    QString vPessoa; // the customer name the order had when the editor opened
    QString aba = QStringLiteral("S"); // the lines shown: 'S' "Serviços", 'P' "Peças"
    bool pnlServicoHabilitado = true;  // service progress and the scan field
    bool btnAbrirServicoHabilitado = false, btnFinalizarServicoHabilitado = false;

    // The lines of the tab, the attendants and technicians (CODIGO, FANTASIA), the customer
    // search (CODIGO, CNPJ, RAZAO, CELULAR1, IE) and the product list.
    db::Query qryItens, qryAtendentes, qryTecnicos, qryClientes, qryProdutos;

    // The variant picker shown modally for a product with variants (TFrmGradeOS).
    std::function<EscolhaGrade(int produto)> escolheGrade;

    LinhaOS linha;

    void FormShow();
    // After the product register (F4) and the people register (F5) closed.
    bool btnProdutosVisivel() const;
    bool btnPessoasVisivel() const;
    void recarregaProdutos();
    void recarregaPessoas();
    // Reopens the lines of `tipo` ('S' or 'P').
    void mudaAba(const QString &tipo);
    // The line grid's current row (its CODIGO), 0 when empty; the progress buttons follow it.
    int linhaAtual();
    void mostraLinhaAtual();

    // A new line (the header stored first when unsaved) and a stored line taken for a change.
    void novaLinha();
    bool editaLinha(int codigo);
    // The product of the line in edit: price, kind and description from the product.
    void escolheProduto(int produto);
    // The products that match the typed text on this tab: the code when it is all digits, else the
    // description containing it; matched in code, the text is never part of a filter expression.
    int filtraProdutos(const QString &texto);

    // Stores the line in edit with its stock, the totals and the header as one unit of work;
    // false when it was refused (and told).
    bool GravaLinha();
    // "Deseja Excluir Item?" on the current line; Yes deletes it, its stock back, as one unit.
    bool ExcluiItem();
    // The scan field: "3*7890000000017" or a barcode alone.
    bool LeCodigoBarras(const QString &texto);
    // "Abrir Serviço" (F6) and "Finalizar Serviço" (F7) on the current service line.
    void AbrirServico();
    void FinalizarServico();

    // Leaving a discount field: the other of the pair and the totals (the header stays unsaved).
    void saiPercentual();
    void saiValor();

    // The customer search for the name typed; leaving the panel applies its current result.
    void PesquisaCliente(const QString &texto);
    void aplicaCliente();

    // F2 and F3.
    void Gravar();
    void Finalizar();

    static base::Currency totalDaLinha(const base::Currency &qtd, const base::Currency &preco) { return multiplica4(qtd, preco); }

protected:
    void antesDeGravar() override;

private:
    void aplicaTotais(); // TOTAL_PRODUTOS, TOTAL_SERVICOS, TOTAL_GERAL from the subtotals and discounts
    void recalculaTotais(); // the sums read from the stored lines, then the header stored
    void gravaNaUnidade(LinhaOS &l);
    void reabreItens(int posicionaEm = 0);
    void gravaSituacaoLinha(int codigo, const QVariantMap &colunas);
};

} // namespace orders
