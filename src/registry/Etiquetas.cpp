// Label printing on label printers: marks, the company's print queue, and the strips sent to the printer.
#include "registry/Etiquetas.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Format.h"
#include "platform/db/SqlTemplate.h"
#include "platform/devices/LabelPrinter.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace registry {

using core::campo;

namespace {

// Turns products marked with ETQ = 'S' into rows of ETIQUETA_IMPRESSAO and sends those rows to a
// label printer. The product list and the print queue share one sort column and direction, and
// filtro builds the search clause for both. Adding writes one queue row per label and then clears
// the marks. Printing walks the open queue query, groups its rows into strips of one to three
// labels and places the layout's fields on each. The chosen layout must be the current row of
// qryEtiqueta, with its fields open in qryEtq_Campos, before the printer is configured.
const char kProdutos[] = "select pro.CODIGO, pro.DESCRICAO, pro.REFERENCIA, pro.CODBARRA, pro.UNIDADE, pro.LOCALIZACAO, "
                         "pro.PR_VENDA, pro.ETQ, gr.DESCRICAO GRUPO_SL from PRODUTO pro "
                         "left join GRUPO gr on gr.CODIGO = pro.GRUPO where pro.EMPRESA = :id /*where*/";
// Has no search mark, unlike the two list queries: adding takes the marked products of the whole
// company, including those the current search hides.
const char kSelecionados[] = "select pro.CODIGO, pro.DESCRICAO, pro.REFERENCIA, pro.CODBARRA, pro.UNIDADE, pro.LOCALIZACAO, "
                             "pro.PR_VENDA, pro.ETQ, pro.PRECO_ATACADO, gr.DESCRICAO GRUPO_SL from PRODUTO pro "
                             "left join GRUPO gr on gr.CODIGO = pro.GRUPO where pro.EMPRESA = :id and pro.ETQ = 'S' "
                             "order by pro.CODIGO";
// The left joins keep a queue row in the list even when its product or group is not found; the
// joined columns are then null.
const char kImpressao[] = "select ei.CODIGO, ei.FK_PRODUTO, ei.FK_EMPRESA, ei.QTD, pro.DESCRICAO, pro.UNIDADE, pro.REFERENCIA, "
                          "pro.CODBARRA, pro.PR_VENDA, pro.LOCALIZACAO, pro.PRECO_ATACADO, gr.DESCRICAO GRUPO "
                          "from ETIQUETA_IMPRESSAO ei left join PRODUTO pro on pro.CODIGO = ei.FK_PRODUTO "
                          "left join GRUPO gr on gr.CODIGO = pro.GRUPO where ei.FK_EMPRESA = :id /*where*/";

struct ColunaBusca {
    const char *coluna;
    bool igual; // "= T" (codes) or "like T%"
};

// The columns of each grid, in their order, and how the search text filters on them.
const ColunaBusca kBuscaProdutos[] = {{"pro.CODIGO", true}, {"pro.CODIGO", true}, {"pro.CODBARRA", false},
                                      {"pro.DESCRICAO", false}, {"gr.DESCRICAO", false}};
// The position in these tables is the grid column number. aceitaTecla relies on it too: column 0
// here and columns 0 and 1 of the product list are the code columns, so a reordering must be made
// there as well.
const ColunaBusca kBuscaImpressao[] = {{"ei.CODIGO", true}, {"pro.CODBARRA", false}, {"pro.DESCRICAO", false}, {"gr.DESCRICAO", false}};

} // namespace

TfrmEtiquetas::TfrmEtiquetas(core::TDados &dados)
    : qryProdutos(dados.Conexao), qrySelecionados(dados.Conexao), qryImpressao(dados.Conexao), m_dados(dados),
      m_impressora(std::make_unique<devices::LabelPrinter>())
{
    // Marks are posted through this query, which joins a second table, so the table and key to
    // update are named explicitly.
    qryProdutos.setUpdateTable(QStringLiteral("PRODUTO"));
    qryProdutos.setKeyFields(QStringLiteral("CODIGO"));
    // This text stays fixed, while the two list queries get theirs again at every search.
    qrySelecionados.setSql(QString::fromUtf8(kSelecionados));
    qrySelecionados.setReadOnly(true);
    qryImpressao.setReadOnly(true);
}

// Defaulted here and not in the header, where LabelPrinter is only forward declared: unique_ptr
// needs the complete type to delete it.
TfrmEtiquetas::~TfrmEtiquetas() = default;

int TfrmEtiquetas::empresa() const
{
    return core::empresaAtual(m_dados.qryEmpresa);
}

void TfrmEtiquetas::FormShow()
{
    pagina = ListaImpressao;
    LocalizaImpressao();
    LocalizaProdutos();
}

// The form starts on column 0 of the print list, ascending, so a first click on that title already
// turns it to descending, and a second one back. A click on column 3 of the product list then
// starts ascending again.
void TfrmEtiquetas::tituloClicado(Lista lista, int coluna)
{
    const int colunas = lista == Produtos ? int(std::size(kBuscaProdutos)) : int(std::size(kBuscaImpressao));
    // Keeps idx inside the table of its list, which filtro indexes without a check of its own.
    if (coluna < 0 || coluna >= colunas)
        return;
    // As the registration screens sort: a new column ascending, the same column again toggles.
    const bool mesma = coluna == idx && lista == m_listaOrdem;
    vOrdem = mesma && vOrdem == QLatin1String("asc") ? QStringLiteral("desc") : QStringLiteral("asc");
    idx = coluna;
    m_listaOrdem = lista;
    if (lista == Produtos) {
        // The old text was meant for another column, so it goes before the search runs. Only the
        // clicked list is reloaded; the other returns to code order at its next search.
        edtLocProduto.clear();
        LocalizaProdutos();
    } else {
        edtLoc.clear();
        LocalizaImpressao();
    }
}

// Builds the tail of a list query. The clause begins with "and" because both templates already
// have a company condition. For column 3 of the product list and the text "caf", it gives "and
// pro.DESCRICAO like :BUSCA order by pro.DESCRICAO asc" with BUSCA = "caf%". Column names cannot
// be bound as parameters, so they come from the fixed tables above, while the typed text is bound.
db::Clause TfrmEtiquetas::filtro(Lista lista, const QString &texto) const
{
    // The title clicked last orders its own list; the other list keeps the code order.
    const int coluna = m_listaOrdem == lista ? idx : (lista == Produtos ? 1 : 0);
    const QString ordem = m_listaOrdem == lista ? vOrdem : QStringLiteral("asc");
    const ColunaBusca &b = lista == Produtos ? kBuscaProdutos[coluna] : kBuscaImpressao[coluna];
    const QString col = QString::fromLatin1(b.coluna);
    db::Clause c;
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        // Codes are compared as integers; text that is not a number is searched as -1.
        if (b.igual)
            c = db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" = :BUSCA"), {{QStringLiteral("BUSCA"), base::strToIntDef(t, -1)}});
        else
            c = db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" like :BUSCA"), {{QStringLiteral("BUSCA"), t + QLatin1Char('%')}});
    }
    // Added even when the search text is empty, so an unfiltered list is ordered too.
    c += db::Clause(QStringLiteral(" order by ") + col + QLatin1Char(' ') + ordem);
    return c;
}

// The rows opened here are also the ones ImprimeEtiquetas prints: a search text narrows the print
// run, and the chosen order is the order of the labels.
void TfrmEtiquetas::LocalizaImpressao()
{
    db::applyTemplate(qryImpressao, QString::fromUtf8(kImpressao), {{QStringLiteral("where"), filtro(Impressao, edtLoc)}});
    qryImpressao.paramByName(QStringLiteral("id")).setAsInteger(empresa());
    qryImpressao.open();
}

void TfrmEtiquetas::LocalizaProdutos()
{
    db::applyTemplate(qryProdutos, QString::fromUtf8(kProdutos), {{QStringLiteral("where"), filtro(Produtos, edtLocProduto)}});
    qryProdutos.paramByName(QStringLiteral("id")).setAsInteger(empresa());
    qryProdutos.open();
}

void TfrmEtiquetas::edtLocChange(const QString &texto)
{
    edtLoc = texto;
    LocalizaImpressao();
}

void TfrmEtiquetas::edtLocProdutoChange(const QString &texto)
{
    edtLocProduto = texto;
    LocalizaProdutos();
}

bool TfrmEtiquetas::aceitaTecla(QChar c) const
{
    // The list whose title was clicked last decides, whichever box the key is typed into.
    const bool codigo = m_listaOrdem == Produtos ? idx <= 1 : idx == 0;
    return !codigo || c.isDigit() || c == u'\b';
}

void TfrmEtiquetas::marcaProduto()
{
    if (!qryProdutos.active() || qryProdutos.isEmpty())
        return;
    qryProdutos.edit();
    db::Field &etq = campo(qryProdutos, "ETQ");
    // Anything other than "S", a null included, becomes "S".
    etq.setAsString(etq.asString() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
    db::unitOfWork(m_dados.Conexao, [&] { qryProdutos.post(); });
}

// Works on the rows loaded in the product list, so a search limits what is marked or unmarked;
// products outside it keep their marks. One unit of work covers all the posts.
void TfrmEtiquetas::ChckSelecionaClick(bool marcado)
{
    if (!qryProdutos.active())
        return;
    const int atual = qryProdutos.recNo();
    db::unitOfWork(m_dados.Conexao, [&] {
        for (qryProdutos.first(); !qryProdutos.eof(); qryProdutos.next()) {
            qryProdutos.edit();
            campo(qryProdutos, "ETQ").setAsString(marcado ? QStringLiteral("S") : QStringLiteral("N"));
            qryProdutos.post();
        }
    });
    // The loop leaves the cursor at the end, so the user's row is made current again.
    if (atual > 0)
        qryProdutos.setRecNo(atual);
}

void TfrmEtiquetas::btnPesquisarClick()
{
    pagina = ListaProdutos;
}

void TfrmEtiquetas::btnAdicionarClick()
{
    // Returns before the closing guard exists, so a missing quantity leaves the marks and the page
    // as they were.
    if (edtQuantidade.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informe a quantidade"));
        return;
    }
    // Whatever happens, the marks end and the print list is shown, as after a completed add.
    struct AoFim {
        TfrmEtiquetas &t;
        ~AoFim()
        {
            // An exception leaving a destructor while another is being handled would end the
            // program, so nothing may get out of here.
            try {
                // The marks must be cleared in the database before LocalizaProdutos reads the
                // products again, or the list would still show them.
                t.LimpaSelecao();
                t.pagina = ListaImpressao;
                t.LocalizaImpressao();
                t.LocalizaProdutos();
            } catch (...) { // an error here must not hide the one that ended the add
            }
        }
    } aoFim{*this};
    // Text that is not a number counts as 1. With 0 or less the inner loop adds nothing, yet the
    // marks are still cleared.
    const int n = base::strToIntDef(edtQuantidade.trimmed(), 1);
    // Closed first so that the query runs again and sees the marks as they are now.
    qrySelecionados.close();
    qrySelecionados.paramByName(QStringLiteral("id")).setAsInteger(empresa());
    qrySelecionados.open();
    db::Query ins(m_dados.Conexao);
    // QTD is fixed at 1 because the quantity is expressed in rows: two marked products with a
    // quantity of 3 give six rows, which a three-column layout prints as two strips.
    ins.setSql(QStringLiteral("insert into ETIQUETA_IMPRESSAO (CODIGO, FK_PRODUTO, FK_EMPRESA, QTD) values (:CODIGO, :PRODUTO, :EMPRESA, 1)"));
    // The labels of the whole selection go in together.
    db::unitOfWork(m_dados.Conexao, [&] {
        for (qrySelecionados.first(); !qrySelecionados.eof(); qrySelecionados.next()) {
            const int produto = campo(qrySelecionados, "CODIGO").asInteger();
            for (int i = 0; i < n; ++i) {
                // Each row needs its own key, which InsereNumerado hands to the callback; the
                // insert query is reused with new parameter values.
                m_dados.InsereNumerado(QStringLiteral("ETIQUETA_IMPRESSAO"), QStringLiteral("CODIGO"), [&](int chave) {
                    ins.paramByName(QStringLiteral("CODIGO")).setAsInteger(chave);
                    ins.paramByName(QStringLiteral("PRODUTO")).setAsInteger(produto);
                    ins.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresa());
                    ins.execSQL();
                });
            }
        }
    });
}

// Updates the table directly and not through qryProdutos, so products outside the current search
// are unmarked too. The open product list shows the change only after it is reloaded.
void TfrmEtiquetas::LimpaSelecao()
{
    db::unitOfWork(m_dados.Conexao, [&] {
        db::Query q(m_dados.Conexao);
        q.setSql(QStringLiteral("update PRODUTO set ETQ = 'N' where EMPRESA = :EMPRESA and ETQ = 'S'"));
        q.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresa());
        q.execSQL();
    });
}

void TfrmEtiquetas::btnLimparClick()
{
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que Deseja Limpar a Impressao?"), QStringLiteral("Confirmação")))
        return;
    db::unitOfWork(m_dados.Conexao, [&] {
        db::Query q(m_dados.Conexao);
        // Empties the company's queue as a whole, including rows that the current search hides.
        q.setSql(QStringLiteral("delete from ETIQUETA_IMPRESSAO where FK_EMPRESA = :EMPRESA"));
        q.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresa());
        q.execSQL();
    });
    LocalizaImpressao();
}

// Prints nothing yet. It reads the layouts again, preselects the first one and opens the panel;
// btnConfirmarClick does the printing.
void TfrmEtiquetas::btnImprimirClick()
{
    db::Query &e = m_dados.qryEtiqueta;
    core::reabre(e);
    if (e.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Configure etiqueta!"));
        return;
    }
    e.first();
    const int colunas = campo(e, "COLUNAS").asInteger();
    if (colunas < 1 || colunas > 3) {
        ui::dialogs().information(QStringLiteral("Informe o numero de Colunas!"));
        return;
    }
    etiquetaEscolhida = campo(e, "CODIGO").asInteger();
    pnImpressaoVisivel = true;
}

void TfrmEtiquetas::btnConfirmarClick()
{
    db::Query &e = m_dados.qryEtiqueta;
    if (!e.active())
        e.open();
    // Besides checking that the layout exists, this makes it the current row, from which
    // ConfiguraETQ, ImprimeEtiquetas and MontaColuna read their values.
    if (!e.locate(QStringLiteral("CODIGO"), etiquetaEscolhida))
        return;
    const int colunas = campo(e, "COLUNAS").asInteger();
    if (colunas < 1 || colunas > 3) { // the first layout was checked at F4; the chosen one is checked here
        ui::dialogs().information(QStringLiteral("Informe o numero de Colunas!"));
        return;
    }
    db::Query &c = m_dados.qryEtq_Campos;
    // The field query depends on the layout's code, so it is closed and opened again for the one
    // chosen.
    c.close();
    c.paramByName(QStringLiteral("id")).setAsInteger(etiquetaEscolhida);
    c.open();
    ConfiguraETQ();
    ImprimeEtiquetas();
}

void TfrmEtiquetas::ConfiguraETQ()
{
    db::Query &e = m_dados.qryEtiqueta;
    devices::LabelPrinter &p = *m_impressora;
    // The port and model are set while the printer is inactive, and it is activated only once
    // every setting is in place.
    p.Desativar();
    p.setDPI(devices::LabelDpi::dpi203);
    p.setModelo(devices::labelLanguageFromName(campo(e, "MODELO").asString()));
    p.setPorta(campo(e, "PORTA").asString());
    p.setLimparMemoria(true);
    p.setTemperatura(15);
    p.setVelocidade(-1);
    p.setBackFeed(devices::LabelBackFeed::bfNone);
    // This makes the layout's LINHA, COLUNA and LARGURA values millimetres.
    p.setUnidade(devices::LabelUnit::etqMilimetros);
    p.Ativar();
}

// Fills strips from left to right. With five queue rows, 2 columns and a LARGURA of 50, the strips
// hold rows 1 and 2, 3 and 4, then 5 alone, at offsets 0 and 50.
void TfrmEtiquetas::ImprimeEtiquetas()
{
    const int colunas = campo(m_dados.qryEtiqueta, "COLUNAS").asInteger();
    const double largura = campo(m_dados.qryEtiqueta, "LARGURA").asFloat();
    db::Query &q = qryImpressao;
    devices::LabelPrinter &p = *m_impressora;
    q.first();
    while (!q.eof()) {
        // The strip takes the copies of its first row: the screen queues every row with 1.
        const int copias = std::max(1, campo(q, "QTD").asInteger());
        // Only this loop advances the queue, so colunas must be at least 1, as btnConfirmarClick
        // ensures; with 0 the outer loop would never end. The eof test lets the last strip be
        // partly filled.
        for (int k = 0; k < colunas && !q.eof(); ++k) {
            MontaColuna(k * largura);
            q.next();
        }
        p.Imprimir(copias, 0);
        p.Desativar();
    }
}

// Places one label, taking its values from the current queue row and its positions from the
// layout's field rows. The offset x moves only the column: a COLUNA of 3 on the second label of
// width 50 prints at 53.
void TfrmEtiquetas::MontaColuna(double x)
{
    db::Query &e = m_dados.qryEtiqueta;
    db::Query &c = m_dados.qryEtq_Campos;
    devices::LabelPrinter &p = *m_impressora;
    for (c.first(); !c.eof(); c.next()) {
        // CAMPO holds a column name of the print query, so renaming a column in kImpressao affects
        // stored layouts.
        const QString v = FormataCampo(qryImpressao.fieldByName(campo(c, "CAMPO").asString()));
        const double linha = campo(c, "LINHA").asInteger();
        const double coluna = campo(c, "COLUNA").asInteger() + x;
        // The field's description decides between bars and text, by exact comparison, accent
        // included.
        if (campo(c, "DESCRICAO").asString() == QStringLiteral("CÓDIGO DE BARRA")) {
            p.ImprimirBarras(devices::LabelOrientation::orNormal, devices::LabelBarcode::barEAN13,
                             campo(e, "BARRA_LARGURA").asInteger(), campo(e, "BARRA_FINA").asInteger(), linha, coluna, v,
                             campo(e, "BARRA_ALTURA").asFloat(), true);
        } else {
            // Cuts the text to CARACTERES, where 0 prints nothing. The lower bound matters because
            // QString::left returns the whole string for a negative length.
            p.ImprimirTexto(devices::LabelOrientation::orNormal, campo(c, "FONTES").asString(), 1, 1, linha, coluna,
                            v.left(std::max(0, campo(c, "CARACTERES").asInteger())));
        }
    }
}

// Chooses the format by the field's type and not its name, so any numeric or double column is
// printed as money. The parameter hides the campo helper inside this function.
QString TfrmEtiquetas::FormataCampo(const db::Field &campo)
{
    // Checked first so that a missing price prints as blank and not as a zero amount.
    if (campo.isNull())
        return {};
    switch (campo.dataType()) {
    case db::FieldType::Numeric:
    case db::FieldType::Double: return base::formatFloat(QStringLiteral("R$ ,0.00"), campo.asCurrency());
    default: return campo.asString();
    }
}

} // namespace registry
