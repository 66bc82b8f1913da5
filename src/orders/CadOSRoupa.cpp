// The clothing-order editor's handlers. Its lines move stock both ways: a product change gives
// the old product its quantity back, a deleted line gives back what it took, and the list's
// cancel gives back every line.
#include "orders/CadOSRoupa.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <QFileInfo>

namespace orders {

using base::Currency;
using core::campo;

namespace {

// Runs the clothing-order form: the header sits in the inherited column map os, the garment line
// being edited in linha, and read-only queries feed the lists and the grid. A handler that writes
// checks its input, does its writes in a unit of work and then reopens the queries to show the
// result. Line writes keep one order: the header first, so that the lines have a stored order to
// belong to, then stock, then the line, then recalculaTotais, which sums the stored lines and
// stores the header again. Colour changes touch the stored lines only, not stock or totals.
const QStringList kColunasRoupa{"CODIGO", "DATA_EMISSAO", "DATA_INICIO", "HORA_INICIO", "DATA_TERMINO", "FK_ATENDENDE",
                                "FK_CLIENTE", "NOME", "FONE1", "FK_EMPRESA", "FK_USUARIO", "SITUACAO", "TIPO_SERVICO",
                                "FK_TIPO_TECIDO", "DESCRICAO", "NOME_TIME", "DESCRICAO2", "FK_PRODUTO", "SUBTOTAL",
                                "SUBTOTAL_PECAS", "SUBTOTAL_SERVICOS", "DESC_PERC_PECAS", "DESC_PERC_SERVICOS",
                                "VL_DESC_PECAS", "VL_DESC_SERVICOS", "TOTAL_PRODUTOS", "TOTAL_SERVICOS", "TOTAL_GERAL"};

QVariant dinheiro(const Currency &c) { return QVariant::fromValue(c); }

} // namespace

// The base class receives this editor's header column names, and the queries share the data
// module's connection. Only their SQL is set here; FormShow and reabreItens open them later, when
// the order number for the OS parameter is known.
TfrmCadOS_Roupa::TfrmCadOS_Roupa(core::TDados &dados, core::TDMEstoque &estoque)
    : TEditorOS(dados, estoque, kColunasRoupa), qryItens(dados.Conexao), qryImagens(dados.Conexao), qryClientes(dados.Conexao),
      qryTecidos(dados.Conexao), qryProdutos(dados.Conexao)
{
    // The left join keeps a line whose FK_PRODUTO is null, which colunasDaLinha writes when no
    // product was chosen. An inner join would hide such a line from the grid, although its TOTAL
    // still counts in the order's sum.
    qryItens.setSql(QStringLiteral("select D.*, P.DESCRICAO VIRTUAL_PRODUTO from OS_DETALHE D left join PRODUTO P on P.CODIGO = "
                                   "D.FK_PRODUTO where D.FK_OS_MASTER = :OS order by D.CODIGO"));
    qryImagens.setSql(QStringLiteral("select CODIGO, ITEM, CAMINHO, FK_OS_MASTER from OS_IMAGEM where FK_OS_MASTER = :OS order by CODIGO"));
    // Joining text with a null gives null in SQL, so without the coalesce a person with no
    // FANTASIA would appear with an empty name. Suppliers are listed as well as customers, and
    // "order by 2" sorts by the joined name.
    qryClientes.setSql(QStringLiteral("select CODIGO, RAZAO || '  |  ' || coalesce(FANTASIA, '') VIRTUAL_NOME, RAZAO from PESSOA "
                                      "where CLI = 'S' or FORN = 'S' order by 2"));
    qryTecidos.setSql(QStringLiteral("select CODIGO, DESCRICAO from TIPO_TECIDO order by DESCRICAO"));
    qryProdutos.setSql(QStringLiteral("select CODIGO, DESCRICAO, PR_VENDA, QTD_ATUAL from PRODUTO order by DESCRICAO"));
    for (db::Query *q : {&qryItens, &qryImagens, &qryClientes, &qryTecidos, &qryProdutos})
        q->setReadOnly(true);
}

TfrmCadOS_Roupa::~TfrmCadOS_Roupa() = default;

const QStringList &TfrmCadOS_Roupa::cores()
{
    static const QStringList c{"Branco", "Preto", "Amarelo", "Verde", "Cinza", "Azul Claro", "Lilas", "Azul Escuro"};
    return c;
}

QString TfrmCadOS_Roupa::corDaFonte(const QString &cor)
{
    // Branco and Preto have no entry and fall to the default, so their lines are written in black,
    // as is a line whose colour is empty or not in this table. The keys must match the spelling
    // used in cores().
    static const QMap<QString, QString> fontes{{"Amarelo", "yellow"}, {"Verde", "green"},     {"Cinza", "gray"},
                                               {"Azul Claro", "skyblue"}, {"Lilas", "purple"}, {"Azul Escuro", "blue"}};
    return fontes.value(cor, QStringLiteral("black"));
}

void TfrmCadOS_Roupa::FormShow()
{
    core::reabre(qryClientes);
    core::reabre(qryTecidos);
    core::reabre(qryProdutos);
    // A stored order brings its customer name into the text box, from where antesDeGravar copies
    // it back to NOME. For a new order the box keeps what it already holds.
    if (gravado)
        textoCliente = os.value(QStringLiteral("NOME")).toString();
    reabreItens();
}

bool TfrmCadOS_Roupa::btnProdutosVisivel() const
{
    return m_dados.vLiberaProduto;
}

bool TfrmCadOS_Roupa::btnPessoasVisivel() const
{
    return m_dados.vLiberaPessoa;
}

// Lines and pictures are reloaded together because both hang on the same order number, which is
// read afresh on each call. Reopening loses the current row, so a caller that wants to stay on a
// line passes its CODIGO; zero asks for no positioning.
void TfrmCadOS_Roupa::reabreItens(int posicionaEm)
{
    for (db::Query *q : {&qryItens, &qryImagens}) {
        q->close();
        q->paramByName(QStringLiteral("OS")).setValue(codigo());
        q->open();
    }
    if (posicionaEm > 0)
        qryItens.locate(QStringLiteral("CODIGO"), posicionaEm);
}

// Zero stands for "no current line": the grid is closed or empty. PintaLinha and ExcluiItem test
// for it before they write, since there would be no row to read a key from.
int TfrmCadOS_Roupa::linhaAtual()
{
    return qryItens.active() && !qryItens.isEmpty() ? campo(qryItens, "CODIGO").asInteger() : 0;
}

int TfrmCadOS_Roupa::imagemAtual()
{
    return qryImagens.active() && !qryImagens.isEmpty() ? campo(qryImagens, "CODIGO").asInteger() : 0;
}

QVariantMap TfrmCadOS_Roupa::colunasDaLinha(const LinhaRoupa &l) const
{
    // A product of 0 is stored as null, not as a key that no product has. TOTAL is worked out here
    // from quantity and price, so callers never supply it, and recalculaTotais later sums these
    // stored values.
    QVariantMap c{{"CODIGO", l.codigo},
                  {"FK_PRODUTO", l.produto > 0 ? QVariant(l.produto) : QVariant()},
                  {"QTD", dinheiro(l.qtd)},
                  {"TAMANHO", l.tamanho},
                  {"NUMERO", l.numero},
                  {"NOME", l.nome},
                  {"DETALHE", l.detalhe},
                  {"COR", l.cor},
                  {"PRECO", dinheiro(l.preco)},
                  {"TOTAL", dinheiro(multiplica4(l.qtd, l.preco))}};
    // The user, the employee and the company are set only when the line is created. An edit leaves
    // them out of the map, so the line's creator is not replaced by whoever edits it.
    if (l.codigo == 0) {
        c[QStringLiteral("FK_USUARIO")] = m_dados.idUsuario;
        c[QStringLiteral("FK_FUNCIONARIO")] = 0;
        c[QStringLiteral("FK_EMPRESA")] = os.value(QStringLiteral("FK_EMPRESA"));
    }
    return c;
}

void TfrmCadOS_Roupa::Gerar(const QString &quantidade)
{
    bool ok = false;
    // Text that is not a whole number, the empty field included, counts as 1. A number below 1
    // skips the loop, and then only the header and its totals are stored.
    int n = quantidade.trimmed().toInt(&ok);
    if (!ok)
        n = 1;
    unidadeComCabecalho([&] {
        // The header is stored before the loop, as the lines need an order to belong to. Each line
        // then takes the order's own product, size M and the LinhaRoupa defaults: quantity 1,
        // colour Preto, price zero. With "3" the run gives the numbers 1, 2 and 3, and each one
        // moves its own quantity of stock.
        gravaSeModificado();
        const int produtoOS = os.value(QStringLiteral("FK_PRODUTO")).toInt();
        for (int i = 1; i <= n; ++i) {
            LinhaRoupa l;
            l.produto = produtoOS;
            l.tamanho = QStringLiteral("M");
            l.numero = QString::number(i);
            moveEstoqueLinha(0, Currency(), l.produto, l.qtd);
            gravaLinha(colunasDaLinha(l));
        }
        recalculaTotais();
    });
    core::reabre(qryProdutos);
    reabreItens();
}

void TfrmCadOS_Roupa::novaLinha()
{
    preparaNovaLinha();
    linha = LinhaRoupa();
}

bool TfrmCadOS_Roupa::editaLinha(int codigoLinha)
{
    // The line is read from the database and not from the grid. When it is not found, linha keeps
    // its former content and the caller gets false.
    const QVariantMap l = leLinha(codigoLinha);
    if (l.isEmpty())
        return false;
    linha.codigo = codigoLinha;
    linha.produto = l.value(QStringLiteral("FK_PRODUTO")).toInt();
    linha.qtd = moeda(l.value(QStringLiteral("QTD")));
    linha.tamanho = l.value(QStringLiteral("TAMANHO")).toString();
    linha.numero = l.value(QStringLiteral("NUMERO")).toString();
    linha.nome = l.value(QStringLiteral("NOME")).toString();
    linha.detalhe = l.value(QStringLiteral("DETALHE")).toString();
    linha.cor = l.value(QStringLiteral("COR")).toString();
    linha.preco = moeda(l.value(QStringLiteral("PRECO")));
    return true;
}

// Takes the product's current sale price into the line and overwrites a price typed before. An
// unknown product throws before linha is touched. Nothing is stored and no stock moves until
// GravaLinha.
void TfrmCadOS_Roupa::escolheProduto(int codigoProduto)
{
    const QVariantMap p = produto(codigoProduto);
    if (p.isEmpty())
        throw base::Error(QStringLiteral("Produto não encontrado!"));
    linha.produto = codigoProduto;
    linha.preco = moeda(p.value(QStringLiteral("PR_VENDA")));
}

bool TfrmCadOS_Roupa::GravaLinha()
{
    const LinhaRoupa l = linha;
    // The limits themselves are accepted: a quantity of 0 or 9999 and a price of 0 or 999999 pass.
    // Only the first refusal is shown, and linha stays as typed so that it can be corrected.
    const char *recusa = nullptr;
    if (l.qtd < Currency())
        recusa = "Quantidade Inválida!";
    else if (l.qtd > Currency::fromUnits(9999))
        recusa = "Quantidade maior que o permitido!";
    else if (l.preco < Currency())
        recusa = "Valor Inválido!";
    else if (l.preco > Currency::fromUnits(999999))
        recusa = "Valor maior que o permitido!";
    if (recusa) {
        ui::dialogs().warning(QString::fromUtf8(recusa));
        return false;
    }
    int chave = 0;
    unidadeComCabecalho([&] {
        gravaSeModificado();
        // The old product and quantity go in beside the new ones so that stock can be settled for
        // both sides of an edit. This comes before the line is written, in the same unit, so line
        // and stock change together.
        moveEstoqueLinha(ProdutoAnterior, QtdAnterior, l.produto, l.qtd);
        chave = gravaLinha(colunasDaLinha(l));
        recalculaTotais();
    });
    // The edit state is cleared only after the unit has ended. If it throws, linha and the
    // previous quantity and product are still there for another try.
    linha = LinhaRoupa();
    QtdAnterior = Currency();
    ProdutoAnterior = 0;
    core::reabre(qryProdutos);
    reabreItens(chave);
    return true;
}

bool TfrmCadOS_Roupa::ExcluiItem()
{
    const int atual = linhaAtual();
    if (atual <= 0 || gradeSomenteLeitura)
        return false;
    if (!ui::dialogs().question(QStringLiteral("Deseja Excluir Item?"), QStringLiteral("Confirmação")))
        return false;
    // Product and quantity are read from the grid's current row before the delete, because they
    // say what goes back to stock. The totals come last, so that the sum no longer finds the
    // deleted line.
    const int produtoLinha = campo(qryItens, "FK_PRODUTO").asInteger();
    const Currency qtd = campo(qryItens, "QTD").asCurrency();
    db::unitOfWork(m_dados.Conexao, [&] {
        devolveEstoque(produtoLinha, qtd);
        apagaLinha(atual);
        recalculaTotais();
    });
    core::reabre(qryProdutos);
    reabreItens();
    return true;
}

void TfrmCadOS_Roupa::EscolheCor(const QString &cor)
{
    Cor = cor;
    pnlCoresVisivel = false;
}

void TfrmCadOS_Roupa::gravaCor(int codigoLinha, const QString &cor)
{
    // Passes only the key and the colour, so a repaint carries no quantity, price or product.
    gravaLinha({{"CODIGO", codigoLinha}, {"COR", cor}});
}

void TfrmCadOS_Roupa::PintaLinha()
{
    const int atual = linhaAtual();
    if (atual <= 0 || gradeSomenteLeitura)
        return;
    db::unitOfWork(m_dados.Conexao, [&] { gravaCor(atual, Cor); });
    reabreItens(atual);
}

void TfrmCadOS_Roupa::Limpar()
{
    if (gradeSomenteLeitura || !gravado)
        return;
    db::unitOfWork(m_dados.Conexao, [&] {
        core::consulta(m_dados.Conexao, QStringLiteral("select CODIGO from OS_DETALHE where FK_OS_MASTER = :OS order by CODIGO"),
                       {{"OS", codigo()}}, [this](db::Query &q) {
                           // The keys are gathered before the first update, so the query is not
                           // being walked while its own rows are changed. The colours change in
                           // one unit, and the white of a cleared line is the stored name Branco.
                           QList<int> linhas;
                           for (q.first(); !q.eof(); q.next())
                               linhas << q.field(0).asInteger();
                           for (int c : linhas)
                               gravaCor(c, QStringLiteral("Branco"));
                       });
    });
    reabreItens();
}

QString TfrmCadOS_Roupa::escolheImagem()
{
    const QString caminho = ui::dialogs().openFile(QStringLiteral("Imagem"),
                                                   QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp);;Todos os arquivos (*)"));
    // Only the path is kept, in a column of 250 characters: a longer one would be cut.
    if (caminho.size() > 250)
        throw base::Error(QStringLiteral("O caminho da imagem passa de 250 caracteres."));
    return caminho;
}

void TfrmCadOS_Roupa::AdicionarImagem()
{
    // A picture row needs the order's number, so a new or changed header is stored first, in a
    // unit of its own. It therefore stays stored even when the file dialog is then cancelled.
    if (!gravado || modificado)
        db::unitOfWork(m_dados.Conexao, [this] { gravaCabecalho(); });
    const QString caminho = escolheImagem();
    if (caminho.isEmpty())
        return;
    int chave = 0;
    db::unitOfWork(m_dados.Conexao, [&] {
        // The next ITEM is the highest of this order plus one, or 1 for the first picture. With
        // items 1, 2 and 3, deleting 2 leaves a gap and the next picture gets 4.
        const int item = core::primeiroInteiro(m_dados.Conexao,
                                               QStringLiteral("select coalesce(max(ITEM), 0) + 1 from OS_IMAGEM where FK_OS_MASTER = :OS"),
                                               {{"OS", codigo()}});
        chave = m_dados.InsereNumerado(QStringLiteral("OS_IMAGEM"), QStringLiteral("CODIGO"), [&](int k) {
            m_dados.Conexao.execSQL(QStringLiteral("insert into OS_IMAGEM (CODIGO, ITEM, CAMINHO, FK_OS_MASTER) values (:C, :I, :P, :OS)"),
                                    {{"C", k}, {"I", item}, {"P", caminho}, {"OS", codigo()}});
        });
    });
    reabreItens();
    qryImagens.locate(QStringLiteral("CODIGO"), chave);
}

void TfrmCadOS_Roupa::TrocarImagem()
{
    const int atual = imagemAtual();
    if (atual <= 0)
        return;
    const QString caminho = escolheImagem();
    if (caminho.isEmpty())
        return;
    db::unitOfWork(m_dados.Conexao, [&] {
        // Only the path changes; the row keeps its CODIGO and its ITEM, so the picture holds its
        // place in the list.
        m_dados.Conexao.execSQL(QStringLiteral("update OS_IMAGEM set CAMINHO = :P where CODIGO = :C"), {{"P", caminho}, {"C", atual}});
    });
    reabreItens();
    qryImagens.locate(QStringLiteral("CODIGO"), atual);
}

void TfrmCadOS_Roupa::ExcluirImagem()
{
    const int atual = imagemAtual();
    if (atual <= 0)
        return;
    if (!ui::dialogs().question(QStringLiteral("Tem ceretza que deseja excluir imagem?"), QStringLiteral("Confirmação")))
        return;
    db::unitOfWork(m_dados.Conexao, [&] {
        // Removes the row only. The picture file stays on disk, and the remaining pictures keep
        // their ITEM numbers.
        m_dados.Conexao.execSQL(QStringLiteral("delete from OS_IMAGEM where CODIGO = :C"), {{"C", atual}});
    });
    reabreItens();
}

QString TfrmCadOS_Roupa::arquivoImagemAtual()
{
    if (imagemAtual() <= 0)
        return {};
    const QString caminho = campo(qryImagens, "CAMINHO").asString();
    return QFileInfo::exists(caminho) ? caminho : QString();
}

void TfrmCadOS_Roupa::recalculaTotais()
{
    // Summed from the stored lines, so it must run after the line's insert, update or delete and
    // in the same unit. The discount amount is kept: with a subtotal of 200 and a discount of 20,
    // adding a line of 50 gives a subtotal of 250 and a total of 230.
    const Currency soma = moeda(core::linha(m_dados.Conexao,
                                            QStringLiteral("select coalesce(sum(TOTAL), 0) S from OS_DETALHE where FK_OS_MASTER = :OS"),
                                            {{"OS", codigo()}})
                                    .value(QStringLiteral("S")));
    altera(QStringLiteral("SUBTOTAL"), dinheiro(soma.round(2)));
    altera(QStringLiteral("TOTAL_GERAL"), dinheiro(soma.round(2) - moedaDe(QStringLiteral("VL_DESC_SERVICOS"))));
    gravaCabecalho();
}

void TfrmCadOS_Roupa::saiValor()
{
    const Currency subtotal = moedaDe(QStringLiteral("SUBTOTAL"));
    const Currency valor = moedaDe(QStringLiteral("VL_DESC_SERVICOS"));
    // The amount typed leads and the percentage follows from it. With no positive subtotal there
    // is nothing to relate it to, so the percentage becomes zero and a division by zero is
    // avoided.
    altera(QStringLiteral("DESC_PERC_SERVICOS"), dinheiro(subtotal > Currency() ? percentual4(valor, subtotal).round(2) : Currency()));
    altera(QStringLiteral("TOTAL_GERAL"), dinheiro(subtotal - valor));
}

void TfrmCadOS_Roupa::saiPercentual()
{
    const Currency subtotal = moedaDe(QStringLiteral("SUBTOTAL"));
    // The reverse of saiValor: the percentage leads and the amount follows, rounded to cents
    // before it is subtracted, so that subtotal, discount and total agree to the cent.
    const Currency valor = parteDe4(subtotal, moedaDe(QStringLiteral("DESC_PERC_SERVICOS"))).round(2);
    altera(QStringLiteral("VL_DESC_SERVICOS"), dinheiro(valor));
    altera(QStringLiteral("TOTAL_GERAL"), dinheiro(subtotal - valor));
}

void TfrmCadOS_Roupa::antesDeGravar()
{
    // A blank box leaves the stored NOME alone. The text is cut to 50 characters and goes straight
    // into os, without altera.
    if (!textoCliente.trimmed().isEmpty())
        os[QStringLiteral("NOME")] = textoCliente.left(50);
}

void TfrmCadOS_Roupa::Gravar()
{
    if (!gravado || modificado) {
        if (!ui::dialogs().question(QStringLiteral("Deseja salvar OS?"), QStringLiteral("Confirmação")))
            return;
        db::unitOfWork(m_dados.Conexao, [this] { gravaCabecalho(); });
    }
}

void TfrmCadOS_Roupa::Finalizar()
{
    if (!btnFinalizarHabilitado)
        return;
    btnFinalizarHabilitado = false;
    // Its destructor enables the button again on each way out: a refusal, a declined question, an
    // exception or success. Until then a second call returns at the first test.
    struct Volta {
        TfrmCadOS_Roupa &t;
        ~Volta() { t.btnFinalizarHabilitado = true; }
    } volta{*this};
    const bool temLinhas = gravado && core::existe(m_dados.Conexao, QStringLiteral("select 1 from OS_DETALHE where FK_OS_MASTER = :OS"),
                                                   {{"OS", codigo()}});
    if (!temLinhas) {
        ui::dialogs().warning(QStringLiteral("Informe os Itens da OS!"));
        return;
    }
    if (!os.value(QStringLiteral("DATA_TERMINO")).toDate().isValid()) {
        ui::dialogs().warning(QStringLiteral("Informe a data do témino do serviço!"));
        return;
    }
    if (os.value(QStringLiteral("FK_CLIENTE")).toInt() <= 0) {
        ui::dialogs().warning(QStringLiteral("Informe o cliente!"));
        return;
    }
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que FINALIZAR OS?"), QStringLiteral("Confirmação")))
        return;
    unidadeComCabecalho([this] {
        // The status is set inside the unit, next to the store that writes it. The form is told to
        // close only after the unit has ended, so a failure keeps it open.
        os[QStringLiteral("SITUACAO")] = QStringLiteral("F");
        gravaCabecalho();
    });
    fechar = true;
}

} // namespace orders
