// The product registration window: controls bound to the product row; its slots flush what is
// typed, call one handler of the logic and show the result.
#include "registry/ui/CadProdutoForm.h"

#include "registry/CadProduto.h"
#include "registry/ui/CFOPForm.h"
#include "registry/ui/GrupoForm.h"
#include "registry/ui/MarcaForm.h"
#include "registry/ui/UnidadeForm.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace registryui {

namespace {
// The fields whose leaving runs a handler of the screen, and the handler.
using AoSair = void (registry::TFrmCadProduto::*)();
// Each row pairs a field with the handler that eventFilter runs when its control loses the focus.
// PR_VENDA, QTD_ATACADO and PRECO_ATACADO share PrecoVendaExit, so changing that handler touches
// all three. The constructor uses the control of each name without a null check, so a name added
// here needs a control registered under the same name by one of the page builders.
const std::pair<const char *, AoSair> kAoSair[] = {
    {"ESTOQUE_INICIAL", &registry::TFrmCadProduto::EstoqueInicialExit},
    {"REFERENCIA", &registry::TFrmCadProduto::ReferenciaExit},
    {"PR_CUSTO", &registry::TFrmCadProduto::PrecoCompraExit},
    {"PERC_CUSTO", &registry::TFrmCadProduto::PercCustoExit},
    {"PR_CUSTO2", &registry::TFrmCadProduto::PrecoCustoExit},
    {"MARGEM", &registry::TFrmCadProduto::MargemExit},
    {"PR_VENDA", &registry::TFrmCadProduto::PrecoVendaExit},
    {"QTD_ATACADO", &registry::TFrmCadProduto::PrecoVendaExit},
    {"PRECO_ATACADO", &registry::TFrmCadProduto::PrecoVendaExit},
    {"CODBARRA", &registry::TFrmCadProduto::CodBarraExit},
    {"COD_BARRA_ATACADO", &registry::TFrmCadProduto::CodBarraAtacadoExit},
    {"PREFIXO_BALANCA", &registry::TFrmCadProduto::CodBalancaExit},
};
} // namespace

namespace {

// The entries go into the TIPO combo unchanged, including the trailing space of the 01 entry. The
// numbering jumps from 10 to 99, so the position in the list is not the code: 99 sits at index 11.
const char *const kTipos[] = {"00-MERCADORIA PARA REVENDA", "01-MATÉRIA PRIMA ", "02-EMBALAGEM", "03-PRODUTO EM PROCESSO",
                              "04-PRODUTO ACABADO", "05-SUBPRODUTO", "06-PRODUTO INTERMEDIÁRIO", "07-MATERIAL DE USO/CONSUMO",
                              "08-ATIVO IMOBILIZADO", "09-SERVIÇOS", "10-OUTROS INSUMOS", "99-OUTROS"};

// The values are tab indexes and must follow the order of the addTab calls in the constructor.
// Grade is 2 because it is the third tab added, and TabPreco is 7. Hiding a tab does not shift the
// others, so the indexes hold whatever mostraAbas hides.
enum Aba { Impostos, Composicao, Grade, Promocao, Adicionais, Balanca, Combustivel, TabPreco, UltimosPrecos };

// The variant's size is one of the offered sizes.
class TamanhoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The size can only be picked, since the combo is not editable. The view that asks for the
    // editor also disposes of it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->addItems(registry::TFrmCadProduto::tamanhos());
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // findText gives -1 for a size that is not in the list, and the max turns that into 0, so
        // the editor then opens on the first size and not blank.
        c->setCurrentIndex(std::max(0, c->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The model receives the text of the size, not its position, so reordering tamanhos() does
        // not change the meaning of stored rows.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }
};

} // namespace

// The build order matters. m_fonte comes first because edit(), check() and lookup() bind to it,
// then the tabs and boxes create the controls and register them in m_links and m_controles, and
// only at the end are the event filters installed, since they look the controls up by field name.
// The logic is held by reference and has to outlive the window.
CadProdutoForm::CadProdutoForm(registry::TFrmCadProduto &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmCadProduto"));
    setWindowTitle(QStringLiteral("Cadastro de Produtos"));
    m_fonte = std::make_unique<ui::DataSource>(logica.qryProdutos);

    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(impostos(), QStringLiteral("Impostos"));
    PageControl1->addTab(composicao(), QStringLiteral("Composição"));
    PageControl1->addTab(grade(), QStringLiteral("Grade"));
    PageControl1->addTab(promocao(), QStringLiteral("Promoção"));
    PageControl1->addTab(adicionais(), QStringLiteral("Adicionais"));
    PageControl1->addTab(balanca(), QStringLiteral("Balança"));
    PageControl1->addTab(combustivel(), QStringLiteral("Combustivel"));
    PageControl1->addTab(tabPreco(), QStringLiteral("Tab. Preço"));
    PageControl1->addTab(ultimosPrecos(), QStringLiteral("Ultimos Preços"));
    // The variants are read again each time their tab is chosen.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba == Grade)
            executaHandler([this] { m_logica.abreGrade(); });
    });

    btnSalvar = new QPushButton(QStringLiteral("F5 | Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    connect(btnSalvar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { sair(); });
    // Left empty here; sincroniza() fills in the registration date and decides whether it shows.
    lblCadastro = new QLabel(this);
    // Shown by sincroniza() only while the GRADE and COMPOSICAO boxes are disabled, which is the
    // situation the text explains.
    lblRodape = new QLabel(QStringLiteral("* As opções Grade e Composição estarão disponíveis somente na edição desse item."), this);

    auto *meio = new QHBoxLayout;
    meio->addWidget(precosEEstoque());
    meio->addWidget(parametros());
    meio->addWidget(foto());
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(lblCadastro);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho());
    raiz->addLayout(meio);
    // The stretch of 1 gives the tabs the spare height when the window grows, while the header and
    // the boxes above keep theirs.
    raiz->addWidget(PageControl1, 1);
    raiz->addWidget(lblRodape);
    raiz->addLayout(botoes);
    // Leaving these fields fills others (the stock, the reference, the prices, the barcodes).
    for (const auto &[f, handler] : kAoSair)
        controle(QString::fromLatin1(f))->installEventFilter(this);
    // The code lists open as soon as they are entered.
    for (const char *f : {"CSOSN", "CSOSN_EXTERNO", "CSTE", "CSTS", "CSTIPI"})
        controle(QString::fromLatin1(f))->installEventFilter(this);
    resize(980, 760);
}

// Defaulted in this file, where ui::DataSource is a complete type and the owned sources can be
// deleted.
CadProdutoForm::~CadProdutoForm() = default;

// The model works on a reference to its source, so the source is kept in m_fontesListas for the
// life of the window. The list holds pointers, so adding more sources does not move the earlier
// ones. Every call makes a new source and model, so a caller that feeds two controls from one
// query keeps the result and passes it twice.
ui::DatasetModel *CadProdutoForm::modelo(db::Query &q)
{
    m_fontesListas.push_back(std::make_unique<ui::DataSource>(q));
    return new ui::DatasetModel(*m_fontesListas.back(), this);
}

// The field name serves three purposes: object name, binding to the product row and key in
// m_controles. A second control registered for the same field would take the place of the first in
// m_controles, while both links stayed in m_links. A maximo of zero or less sets no length limit.
QWidget *CadProdutoForm::edit(const QString &campo, int maximo, bool maiusculo)
{
    auto *e = new ui::Edit(this);
    e->setObjectName(campo);
    e->setUpperCase(maiusculo);
    if (maximo > 0)
        e->setMaxLength(maximo);
    m_links.append(ui::bindField(*m_fonte, campo, e));
    m_controles.insert(campo, e);
    return e;
}

QWidget *CadProdutoForm::check(const QString &campo, const QString &rotulo)
{
    auto *c = new ui::CheckBox(rotulo, this);
    c->setObjectName(campo);
    m_links.append(ui::bindField(*m_fonte, campo, c));
    m_controles.insert(campo, c);
    // The flags decide which tabs show, at once.
    connect(c, &QCheckBox::clicked, this, [this, campo] {
        // The box still has the focus when it is clicked, so its link is written now instead of
        // waiting for a later flush. clicked is used because it comes from the user, while toggled
        // would also fire when showValue() sets the box from the row.
        for (ui::FieldLink *l : m_links)
            if (l->fieldName() == campo)
                l->updateRecord();
        // Comes after the write, so that the logic is asked about the tabs with the new flag
        // already in the row.
        mostraAbas();
        // Ticking this flag also opens the price list tab, but only if the logic agrees to show
        // it, because a hidden tab must not be selected.
        if (campo == QLatin1String("USA_TAB_PRECO") && m_logica.abaTabPreco())
            PageControl1->setCurrentIndex(TabPreco);
    });
    return c;
}

// chave is the list column matched with the product's field and mostra the one the user reads.
// EMPRESA, for instance, pairs CODIGO with FANTASIA, while UNIDADE uses CODIGO for both. The
// control is registered in the same way as in edit().
QWidget *CadProdutoForm::lookup(const QString &campo, ui::DatasetModel *lista, const QString &chave, const QString &mostra)
{
    auto *c = new ui::LookupCombo(this);
    c->setObjectName(campo);
    c->setListSource(lista, chave, mostra);
    m_links.append(ui::bindField(*m_fonte, campo, c));
    m_controles.insert(campo, c);
    return c;
}

void CadProdutoForm::linha(QFormLayout *form, const QString &rotulo, QWidget *controle) { form->addRow(rotulo, controle); }

// Builds the upper block. Its controls are created after those of the tabs, the prices and the
// flags, because the constructor calls it late; their place on the screen comes from the layout
// and not from that order.
QWidget *CadProdutoForm::cabecalho()
{
    core::TDados &d = m_logica.dados();
    auto *caixa = new QWidget(this);
    auto *grade = new QGridLayout(caixa);
    auto *codigo = edit(QStringLiteral("CODIGO"));
    // Read-only instead of disabled, so the code can still be selected and copied. It stays in
    // m_links like the other fields.
    static_cast<QLineEdit *>(codigo)->setReadOnly(true);
    auto *tipo = new ui::ComboBox(this);
    tipo->setObjectName(QStringLiteral("TIPO"));
    for (const char *t : kTipos)
        tipo->addItem(QString::fromUtf8(t));
    // The combo has no helper of its own, so it is bound and registered by hand. Without the
    // m_links entry it would be neither saved nor refreshed, and without the m_controles entry the
    // tab order loop below could not find it.
    m_links.append(ui::bindField(*m_fonte, QStringLiteral("TIPO"), tipo));
    m_controles.insert(QStringLiteral("TIPO"), tipo);
    // The barcode with its GTIN lookup button to the right.
    auto *barras = new QWidget(caixa);
    auto *barrasLinha = new QHBoxLayout(barras);
    barrasLinha->setContentsMargins(0, 0, 0, 0);
    // The table of fields below receives the wrapping widget, but CODBARRA in m_controles is this
    // inner edit. Focus, tab order and the exit handler therefore work on the edit itself.
    barrasLinha->addWidget(edit(QStringLiteral("CODBARRA"), 13), 1);
    btnConsultaGtin = new QPushButton(QStringLiteral("..."), barras);
    btnConsultaGtin->setObjectName(QStringLiteral("btnConsultaGtin"));
    btnConsultaGtin->setToolTip(QStringLiteral("Consultar GTIN"));
    btnConsultaGtin->setFixedWidth(28);
    barrasLinha->addWidget(btnConsultaGtin);
    // The click takes the focus from the barcode box, whose exit has stored what was typed.
    connect(btnConsultaGtin, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.btnConsultaGtinClick(); }); });
    auto *empresa = lookup(QStringLiteral("EMPRESA"), modelo(m_logica.qryEmpresas), QStringLiteral("CODIGO"), QStringLiteral("FANTASIA"));
    // Shown for information only: the company cannot be changed from this window.
    empresa->setEnabled(false);
    const struct {
        const char *rotulo;
        QWidget *controle;
    } campos[] = {
        {"Código", codigo},
        {"Selecione empresa", empresa},
        {"Descrição", edit(QStringLiteral("DESCRICAO"), 100)},
        {"Tipo de Produto", tipo},
        {"Código de Barras", barras},
        {"Cód. Barras (Caixa)", edit(QStringLiteral("COD_BARRA_ATACADO"), 13)},
        {"Referência", edit(QStringLiteral("REFERENCIA"), 30)},
        {"Localização", edit(QStringLiteral("LOCALIZACAO"), 40)},
        {"F2 | Grupo", lookup(QStringLiteral("GRUPO"), modelo(d.qryGrupo), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"))},
        {"F2 | Marca", lookup(QStringLiteral("FK_MARCA"), modelo(d.qryMarca), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"))},
        {"F2 | Unidade", lookup(QStringLiteral("UNIDADE"), modelo(d.qryUnidade), QStringLiteral("CODIGO"), QStringLiteral("CODIGO"))},
    };
    int i = 0;
    for (const auto &c : campos) {
        // Three fields to a line, each taking two grid rows, the label above the control. The
        // barcode has i = 4, so 4 / 3 * 2 gives label row 2 and control row 3, in column 4 % 3 =
        // 1.
        grade->addWidget(new QLabel(QString::fromUtf8(c.rotulo), caixa), (i / 3) * 2, i % 3);
        grade->addWidget(c.controle, (i / 3) * 2 + 1, i % 3);
        ++i;
    }
    // Enter goes the way the screen reads, so that a barcode scanned after the description lands
    // in the product's own barcode before the box's; the GTIN button is the mouse's.
    QWidget *anterior = controle(QStringLiteral("DESCRICAO"));
    // Each setTabOrder call places one control right after the previous one, so the chain only
    // holds if the pairs are linked in this sequence.
    for (const char *c : {"TIPO", "CODBARRA", "COD_BARRA_ATACADO", "REFERENCIA"}) {
        QWidget *proximo = controle(QString::fromLatin1(c));
        setTabOrder(anterior, proximo);
        anterior = proximo;
    }
    // ClickFocus keeps the button out of the Tab chain but still lets a click take the focus.
    // NoFocus would leave the focus in the barcode box, its exit handler would not run, and the
    // lookup would start from the old barcode in the row.
    btnConsultaGtin->setFocusPolicy(Qt::ClickFocus);
    return caixa;
}

// Eight of these fields are in kAoSair, from the purchase price down to the wholesale price plus
// the initial stock, so leaving one can change others. QTD_ATUAL looks like the rest here, but
// sincroniza() makes it read-only every time.
QWidget *CadProdutoForm::precosEEstoque()
{
    auto *caixa = new QGroupBox(this);
    auto *form = new QFormLayout(caixa);
    linha(form, QStringLiteral("Preço Compra"), edit(QStringLiteral("PR_CUSTO")));
    linha(form, QStringLiteral("% Custos"), edit(QStringLiteral("PERC_CUSTO")));
    linha(form, QStringLiteral("Preço Custo"), edit(QStringLiteral("PR_CUSTO2")));
    linha(form, QStringLiteral("% Lucro"), edit(QStringLiteral("MARGEM")));
    linha(form, QStringLiteral("Preço Venda"), edit(QStringLiteral("PR_VENDA")));
    linha(form, QStringLiteral("Qtd.Atacado"), edit(QStringLiteral("QTD_ATACADO")));
    linha(form, QStringLiteral("Pr.Atacado"), edit(QStringLiteral("PRECO_ATACADO")));
    linha(form, QStringLiteral("Comissão %"), edit(QStringLiteral("COMISSAO")));
    linha(form, QStringLiteral("Desconto %"), edit(QStringLiteral("DESCONTO")));
    linha(form, QStringLiteral("Estoque Atual"), edit(QStringLiteral("QTD_ATUAL")));
    linha(form, QStringLiteral("Estoque Minímo"), edit(QStringLiteral("QTD_MIN")));
    linha(form, QStringLiteral("Estoque Inicial"), edit(QStringLiteral("ESTOQUE_INICIAL")));
    linha(form, QStringLiteral("Peso (KG)"), edit(QStringLiteral("PESO")));
    return caixa;
}

QWidget *CadProdutoForm::parametros()
{
    auto *caixa = new QGroupBox(QStringLiteral("Parâmetros"), this);
    auto *grade = new QGridLayout(caixa);
    // The first text of each pair is the dataset field and must match it letter for letter,
    // RESTAUTANTE included; the second is only what the user reads. COMPOSICAO and GRADE are also
    // looked up by name in sincroniza() and USA_TAB_PRECO in check().
    const std::pair<const char *, const char *> flags[] = {
        {"ATIVO", "Ativo"},           {"PAGA_COMISSAO", "Paga Comissão"}, {"EFISCAL", "É Fiscal"},
        {"PRECO_VARIAVEL", "Preço Variavel"}, {"COMPOSICAO", "Composição"}, {"SERVICO", "Serviço"},
        {"COMBUSTIVEL", "Combustível"}, {"GRADE", "Grade"},               {"RESTAUTANTE", "Mostrar no App"},
        {"USA_TAB_PRECO", "Usar Tab. Preço"}, {"USA_IMEI", "Usa IMEI"},  {"CONTROLA_ESTOQUE_GRADE", "Contr. Est. Grade"}};
    int i = 0;
    for (const auto &[campo, rotulo] : flags) {
        // Two flags to a row: USA_TAB_PRECO has i = 9 and lands in row 4, column 1.
        grade->addWidget(check(QString::fromLatin1(campo), QString::fromUtf8(rotulo)), i / 2, i % 2);
        ++i;
    }
    return caixa;
}

// The captions repeat between the groups (CST, CSOSN and CFOP appear more than once), so controls
// are found by field name, as in CSOSN and CSOSN_EXTERNO, and not by caption.
QWidget *CadProdutoForm::impostos()
{
    auto *pagina = new QWidget(this);
    auto *grade = new QGridLayout(pagina);
    const auto grupo = [&](const QString &titulo, int linhaGrade, int coluna,
                           std::initializer_list<std::pair<const char *, QWidget *>> campos) {
        auto *caixa = new QGroupBox(titulo, pagina);
        auto *form = new QFormLayout(caixa);
        for (const auto &[rotulo, controle] : campos)
            linha(form, QString::fromUtf8(rotulo), controle);
        grade->addWidget(caixa, linhaGrade, coluna);
    };
    // One model each for the two CSOSN lists and the two PIS/COFINS lists, which offer the same
    // rows; the choice itself is kept per control.
    ui::DatasetModel *csosn = modelo(m_logica.qryCSOSN);
    ui::DatasetModel *pisCofins = modelo(m_logica.qryCstPisCofins);
    grupo(QString(), 0, 0,
          {{"NCM", edit(QStringLiteral("NCM"), 8)},
           {"CEST", edit(QStringLiteral("CEST"), 7)},
           {"Origem", edit(QStringLiteral("ORIGEM"), 1)},
           {"Cód. Benefício Fiscal", edit(QStringLiteral("COD_BENEFICIO"), 10)}});
    grupo(QStringLiteral("ICMS Interno"), 0, 1,
          {{"CST", edit(QStringLiteral("CSTICMS"), 3)},
           {"CSOSN", lookup(QStringLiteral("CSOSN"), csosn, QStringLiteral("CODIGO"), QStringLiteral("CODIGO"))},
           {"CFOP", edit(QStringLiteral("CFOP"), 4)},
           {"Alíq. %", edit(QStringLiteral("ALIQ_ICM"))}});
    grupo(QStringLiteral("ICMS Externo"), 0, 2,
          {{"CFOP", edit(QStringLiteral("CFOP_EXTERNO"), 4)},
           {" CST", edit(QStringLiteral("CST_EXTERNO"), 3)},
           {"CSOSN", lookup(QStringLiteral("CSOSN_EXTERNO"), csosn, QStringLiteral("CODIGO"), QStringLiteral("CODIGO"))},
           {"Alíq. %", edit(QStringLiteral("ALIQ_ICMS_EXTERNO"))}});
    grupo(QStringLiteral("PIS / COFINS"), 1, 0,
          {{"CST Entrada", lookup(QStringLiteral("CSTE"), pisCofins, QStringLiteral("CODIGO"), QStringLiteral("CODIGO"))},
           {"CST Saída", lookup(QStringLiteral("CSTS"), pisCofins, QStringLiteral("CODIGO"), QStringLiteral("CODIGO"))},
           {"Aliq. Pis %", edit(QStringLiteral("ALIQ_PIS"))},
           {"Aliq. Cofins %", edit(QStringLiteral("ALIQ_COF"))}});
    grupo(QStringLiteral("IPI"), 1, 1,
          {{"CST", lookup(QStringLiteral("CSTIPI"), modelo(m_logica.qryCstIpi), QStringLiteral("CODIGO"), QStringLiteral("CODIGO"))},
           {"Alíquota", edit(QStringLiteral("ALIQ_IPI"))}});
    grupo(QString(), 1, 2,
          {{"% FCP", edit(QStringLiteral("FCP"))}, {"% MVA", edit(QStringLiteral("MVA"))},
           {"% Base Reduzida", edit(QStringLiteral("REDUCAO_BASE"))}});
    return pagina;
}

// The dates use the same plain edit as the prices, with no date control. A text that the field
// refuses comes up as an error when the link writes it, which gravaCampos() reports.
QWidget *CadProdutoForm::promocao()
{
    auto *pagina = new QWidget(this);
    auto *form = new QFormLayout(pagina);
    linha(form, QStringLiteral("Preço Venda Varejo:"), edit(QStringLiteral("PRECO_PROMO_VAREJO")));
    linha(form, QStringLiteral("Preço Venda Atacado:"), edit(QStringLiteral("PRECO_PROMO_ATACADO")));
    linha(form, QStringLiteral("Data de ìncio:"), edit(QStringLiteral("INICIO_PROMOCAO")));
    linha(form, QStringLiteral("Data do Fim:"), edit(QStringLiteral("FIM_PROMOCAO")));
    return pagina;
}

QWidget *CadProdutoForm::adicionais()
{
    auto *pagina = new QWidget(this);
    linha(new QFormLayout(pagina), QStringLiteral("Aplicação"), edit(QStringLiteral("APLICACAO"), 50));
    return pagina;
}

QWidget *CadProdutoForm::balanca()
{
    auto *pagina = new QWidget(this);
    auto *raiz = new QVBoxLayout(pagina);
    auto *leitura = new QGroupBox(QStringLiteral("Somente quando quer ler etiquetas no PDV"), pagina);
    linha(new QFormLayout(leitura), QStringLiteral("Cód. Balança com Préfixo"), edit(QStringLiteral("PREFIXO_BALANCA"), 7));
    auto *pesado = new QGroupBox(QStringLiteral("Somente para Balança no PDV"), pagina);
    // check() has already connected the box to its own slot, and Qt runs slots in the order of
    // connection. The flag is therefore in the row before the slot below touches the scale code.
    auto *caixaPesado = check(QStringLiteral("PRODUTO_PESADO"), QStringLiteral("Produto Pesado"));
    (new QVBoxLayout(pesado))->addWidget(caixaPesado);
    // A weighed product is not read from labels: its scale code goes.
    connect(static_cast<QCheckBox *>(caixaPesado), &QCheckBox::clicked, this, [this] {
        executaHandler([this] {
            db::Dataset &d = m_logica.qryProdutos;
            // A field can only be changed while the dataset is editing or inserting. A product
            // merely being browsed is put into edit first, and one already in either state is left
            // as it is.
            if (d.state() == db::DatasetState::Browse)
                d.edit();
            d.fieldByName(QStringLiteral("PREFIXO_BALANCA")).clear();
        });
    });
    raiz->addWidget(leitura);
    raiz->addWidget(pesado);
    raiz->addWidget(new QLabel(QStringLiteral("Preencha os dados do produto conforme exemplo da etiqueta ao lado, lembre de fazer as "
                                              "configurações do modelo da etiqueta."),
                               pagina));
    raiz->addStretch();
    return pagina;
}

// These fields stay in m_links while the tab is hidden, so they are written and refreshed along
// with the rest whether or not the user can see them.
QWidget *CadProdutoForm::combustivel()
{
    auto *pagina = new QWidget(this);
    auto *form = new QFormLayout(pagina);
    linha(form, QStringLiteral("ANP"), edit(QStringLiteral("ANP"), 20));
    linha(form, QStringLiteral("GLP %"), edit(QStringLiteral("GLP")));
    linha(form, QStringLiteral("GNn %"), edit(QStringLiteral("GNN")));
    linha(form, QStringLiteral("GNi %"), edit(QStringLiteral("GNI")));
    linha(form, QStringLiteral("Peso (Und)"), edit(QStringLiteral("PESO_LIQ")));
    return pagina;
}

// Read-only is set on both the model and the grid, so that neither the view nor a direct write to
// the model changes the data. Only editable grids get the event filter, because it is what adds
// rows on Insert and on Down.
ui::Grid *CadProdutoForm::novaGrade(QWidget *pai, db::Query &q, const QString &nome, bool editavel)
{
    auto *g = new ui::Grid(pai);
    g->setObjectName(nome);
    ui::DatasetModel *m = modelo(q);
    m->setReadOnly(!editavel);
    g->setDatasetModel(m);
    g->setReadOnly(!editavel);
    if (editavel)
        g->installEventFilter(this);
    return g;
}

QWidget *CadProdutoForm::composicao()
{
    auto *pagina = new QWidget(this);
    auto *raiz = new QVBoxLayout(pagina);
    gridComposicao = novaGrade(pagina, m_logica.qryComposicao, QStringLiteral("gridComposicao"), true);
    gridComposicao->setColumns({{QStringLiteral("ID_PRODUTO"), QStringLiteral("Cód."), 70},
                                {QStringLiteral("DESCRICAO_SL"), QStringLiteral("Descrição"), 380, false, true},
                                {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtd"), 80, false, false, QStringLiteral("#,##0.000")},
                                {QStringLiteral("PRECO"), QStringLiteral("P.Venda"), 90, false, false, QStringLiteral("#,##0.00")},
                                {QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral("#,##0.00")}});
    // The text comes from sincroniza(), which the two connections below call, so the total follows
    // the changes in the grid.
    lblTotalComposicao = new QLabel(pagina);
    lblTotalComposicao->setObjectName(QStringLiteral("lblTotalComposicao"));
    lblTotalComposicao->setAlignment(Qt::AlignRight);
    raiz->addWidget(gridComposicao, 1);
    raiz->addWidget(lblTotalComposicao);
    // A component written or deleted reprices the kit: the product fields show the new prices.
    connect(gridComposicao->datasetModel(), &QAbstractItemModel::dataChanged, this, [this] { sincroniza(); });
    connect(gridComposicao->datasetModel(), &QAbstractItemModel::rowsRemoved, this, [this] { sincroniza(); });
    return pagina;
}

QWidget *CadProdutoForm::grade()
{
    auto *pagina = new QWidget(this);
    auto *raiz = new QVBoxLayout(pagina);
    gridGrade = novaGrade(pagina, m_logica.qryGrade, QStringLiteral("gridGrade"), true);
    // Parented to the grid because a view does not take ownership of the delegate set on one of
    // its columns.
    m_tamanhos = new TamanhoDelegate(gridGrade);
    gridGrade->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                           {QStringLiteral("QTD"), QStringLiteral("Quant."), 80, false, false, QStringLiteral("#,##0.000")},
                           {QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, false, QStringLiteral("#,##0.00")},
                           {QStringLiteral("PRECO_ATACADO"), QStringLiteral("Atacado"), 90, false, false, QStringLiteral("#,##0.00")},
                           {QStringLiteral("TAMANHO"), QStringLiteral("Tamanho"), 80}});
    // The delegate goes on the view's column of TAMANHO (the view keeps the query's order).
    connect(gridGrade->datasetModel(), &QAbstractItemModel::modelReset, this, [this] {
        // The column is searched for again after every reset, because its number comes from the
        // query and is not fixed here. columnAt may give null, hence the test before the field
        // name is read.
        for (int c = 0; c < gridGrade->proxy()->columnCount(); ++c)
            if (const ui::GridColumn *col = gridGrade->proxy()->columnAt(c); col && col->field == QLatin1String("TAMANHO"))
                gridGrade->setItemDelegateForColumn(c, m_tamanhos);
    });
    lblTotalGrade = new QLabel(pagina);
    lblTotalGrade->setObjectName(QStringLiteral("lblTotalGrade"));
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("CTRL + DEL para excluir um item da grade."), pagina));
    rodape->addStretch();
    rodape->addWidget(lblTotalGrade);
    raiz->addWidget(gridGrade, 1);
    raiz->addLayout(rodape);
    connect(gridGrade->datasetModel(), &QAbstractItemModel::dataChanged, this, [this] { sincroniza(); });
    // A reload replaces the whole list without reporting single changes, so the reset is followed
    // too; otherwise the total would still be that of the earlier rows.
    connect(gridGrade->datasetModel(), &QAbstractItemModel::modelReset, this, [this] { sincroniza(); });
    connect(gridGrade->datasetModel(), &QAbstractItemModel::rowsRemoved, this, [this] { sincroniza(); });
    return pagina;
}

// The price list has an editing cycle separate from the product. Its two edits are bound to the
// grid's own source and kept in m_linksTabPreco, so saving the product does not write them, and
// its buttons go through botaoTabPreco().
QWidget *CadProdutoForm::tabPreco()
{
    auto *pagina = new QWidget(this);
    auto *raiz = new QVBoxLayout(pagina);
    auto *caixa = new QGroupBox(QStringLiteral("Tabela de Preço"), pagina);
    auto *linhaCaixa = new QHBoxLayout(caixa);
    cbTabela = new QComboBox(caixa);
    cbTabela->setObjectName(QStringLiteral("cbTabela"));
    // The item data holds the number of the list, 0 for the blank entry. activated fires only for
    // the user's choice, so refilling the combo in sincronizaTabPreco() does not overwrite
    // tabelaEscolhida.
    connect(cbTabela, &QComboBox::activated, this, [this] { m_logica.tabelaEscolhida = cbTabela->currentData().toInt(); });
    linhaCaixa->addWidget(cbTabela, 1);
    gridTabPreco = novaGrade(pagina, m_logica.qryTabPreco, QStringLiteral("gridTabPreco"), false);
    gridTabPreco->setColumns({{QStringLiteral("TABELA_SL"), QStringLiteral("Tabela Preço"), 300},
                              {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, false, true, QStringLiteral("#,##0.00")},
                              {QStringLiteral("FATOR"), QStringLiteral("Fator"), 100, false, true, QStringLiteral("#,##0.00")}});
    // The row's value and factor are typed beside the grid and written by "Gravar".
    ui::DataSource &fonte = gridTabPreco->datasetModel()->source();
    const auto valor = [&](const QString &campo) {
        auto *e = new ui::Edit(caixa);
        // The object name becomes edtVALOR or edtFATOR. These edits are not put in m_controles, so
        // controle() is not the way to reach them; the members set below are.
        e->setObjectName(QStringLiteral("edt") + campo);
        m_linksTabPreco.append(ui::bindField(fonte, campo, e));
        linhaCaixa->addWidget(new QLabel(campo == QLatin1String("VALOR") ? QStringLiteral("Valor") : QStringLiteral("Fator"), caixa));
        linhaCaixa->addWidget(e);
        return e;
    };
    edtValorTabela = valor(QStringLiteral("VALOR"));
    edtFatorTabela = valor(QStringLiteral("FATOR"));
    auto *botoes = new QHBoxLayout;
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, pagina);
        b->setObjectName(QString::fromLatin1(nome));
        // The action is copied into the slot because the parameter is gone by the time the button
        // is clicked. The actions themselves capture only the window.
        connect(b, &QPushButton::clicked, this, [this, acao] { botaoTabPreco(acao); });
        botoes->addWidget(b);
        return b;
    };
    btnTabNovo = botao(QStringLiteral("Novo"), "btnTabNovo", [this] {
        // The focus moves only if the logic accepted the new row: an error leaves the action here
        // and goes to botaoTabPreco(), which unlocks the edits only when the state is an editing
        // one.
        m_logica.novoTabPreco();
        edtValorTabela->setFocus();
    });
    btnTabEditar = botao(QStringLiteral("Editar"), "btnTabEditar", [this] {
        m_logica.editarTabPreco();
        edtValorTabela->setFocus();
    });
    btnTabGravar = botao(QStringLiteral("Gravar"), "btnTabGravar", [this] {
        // Writes the typed value and factor into the row before the logic saves it. If one is
        // refused, the error leaves the loop and gravarTabPreco() is not called.
        for (ui::FieldLink *l : m_linksTabPreco)
            l->updateRecord();
        m_logica.gravarTabPreco();
    });
    btnTabDelete = botao(QStringLiteral("Delete"), "btnTabDelete", [this] { m_logica.excluirTabPreco(); });
    btnTabCancelar = botao(QStringLiteral("Cancelar"), "btnTabCancelar", [this] { m_logica.cancelarTabPreco(); });
    botoes->addStretch();
    connect(gridTabPreco, &QAbstractItemView::doubleClicked, this, [this] { sincronizaTabPreco(); });
    raiz->addWidget(caixa);
    raiz->addWidget(gridTabPreco, 1);
    raiz->addLayout(botoes);
    return pagina;
}

// Refreshes the tab after success and failure alike, so the buttons match the state the logic
// really ended in. Only base::Error is caught and shown; any other exception passes through and
// skips the refresh.
void CadProdutoForm::botaoTabPreco(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    sincronizaTabPreco();
}

void CadProdutoForm::sincronizaTabPreco()
{
    using E = registry::TFrmCadProduto::EstadoTabPreco;
    // The state decides everything on the tab. Browsing enables Novo, Editar and Delete; editing
    // or inserting enables Gravar, Cancelar, the two edits and the drop-down. In a state that is
    // none of these, all five buttons are off.
    const E estado = m_logica.estadoTabPreco();
    const bool navegando = estado == E::Navegando;
    const bool editando = estado == E::Editando || estado == E::Incluindo;
    btnTabNovo->setEnabled(navegando);
    btnTabEditar->setEnabled(navegando);
    btnTabDelete->setEnabled(navegando);
    btnTabGravar->setEnabled(editando);
    btnTabCancelar->setEnabled(editando);
    for (QWidget *e : {edtValorTabela, edtFatorTabela})
        static_cast<QLineEdit *>(e)->setReadOnly(!editando);
    for (ui::FieldLink *l : m_linksTabPreco)
        l->showValue();
    // The drop-down lists the named lists; "Editar" shows the row's list in it.
    cbTabela->clear();
    // The blank entry carries 0, the same value that tabelaEscolhida takes when no list is chosen.
    cbTabela->addItem(QString(), 0);
    db::Dataset &tabelas = m_logica.qryTabelas;
    // active() is tested before the count, so a closed query leaves just the blank entry. Column 0
    // gives the number stored as item data and column 1 the text.
    for (int r = 0; tabelas.active() && r < tabelas.recordCount(); ++r)
        cbTabela->addItem(tabelas.value(r, 1).toString(), tabelas.value(r, 0).toInt());
    // A choice survives the rebuilding of the combo only during an edit or insert. In other states
    // it returns to 0, so the next new row does not inherit the list of the previous one.
    if (estado != E::Editando && estado != E::Incluindo)
        m_logica.tabelaEscolhida = 0;
    // findData gives -1 when the chosen number is not among the lists, and the max turns that into
    // 0, the blank entry.
    cbTabela->setCurrentIndex(std::max(0, cbTabela->findData(m_logica.tabelaEscolhida)));
    cbTabela->setEnabled(editando);
}

QWidget *CadProdutoForm::ultimosPrecos()
{
    auto *pagina = new QWidget(this);
    gridUltimosPrecos = novaGrade(pagina, m_logica.qryUltimosPrecos, QStringLiteral("gridUltimosPrecos"), false);
    gridUltimosPrecos->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("COD. ALTERAÇÃO"), 120},
                                   {QStringLiteral("FKPRODUTO"), QStringLiteral("COD. PRODUTO"), 110},
                                   {QStringLiteral("ULTIMO_PRECO"), QStringLiteral("PREÇO"), 100, false, true, QStringLiteral("#,##0.00")},
                                   {QStringLiteral("DT_ULTIMO_PRECO"), QStringLiteral("DATA DA ALTERAÇÃO"), 150},
                                   {QStringLiteral("USUARIO"), QStringLiteral("USUARIO"), 200}});
    (new QVBoxLayout(pagina))->addWidget(gridUltimosPrecos);
    return pagina;
}

QWidget *CadProdutoForm::foto()
{
    imgFoto = new QLabel(this);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setFixedSize(180, 180);
    imgFoto->setFrameShape(QFrame::Box);
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setCursor(Qt::PointingHandCursor);
    imgFoto->setToolTip(QStringLiteral("Clique para escolher a foto do produto"));
    // A QLabel has no click signal, so the click is caught in eventFilter as a mouse release.
    imgFoto->installEventFilter(this);
    return imgFoto;
}

void CadProdutoForm::escolheFoto()
{
    const QString arquivo = ui::dialogs().openFile(QStringLiteral("Foto do produto"),
                                                   QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp);;Todos os arquivos (*.*)"));
    // An empty name means the dialog was cancelled, and the current photo stays.
    if (arquivo.isEmpty())
        return;
    executaHandler([&] { m_logica.carregaImagem(arquivo); });
}

// Adds a row at the end of an editable grid and puts the cursor in its first column. With the
// dataset closed nothing happens.
void CadProdutoForm::novaLinhaGrade(ui::Grid *grid)
{
    db::Dataset &d = grid->datasetModel()->dataset();
    if (!d.active())
        return;
    executaHandler([&] {
        // The row is posted at once, still unfilled, so that the user goes on to edit a row that
        // already exists and not a pending insert.
        d.append();
        d.post();
    });
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
}

void CadProdutoForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A window can receive more than one show event, for example when it is hidden and shown
    // again. FormShow and the NCM list below must run once, or the logic would start over on data
    // being edited.
    if (m_mostrado)
        return;
    m_mostrado = true;
    executaHandler([this] { m_logica.FormShow(); });
    PageControl1->setCurrentIndex(Impostos);
    // The NCM is typed or taken from the codes of the tax-burden table, offered as it is typed.
    QStringList ncms;
    db::Dataset &ncm = m_logica.qryNCM;
    // Each suggestion is the code, a separator and the description. With qryNCM closed the loop
    // does not run, and the field works as a plain edit.
    for (int r = 0; ncm.active() && r < ncm.recordCount(); ++r)
        ncms << ncm.value(r, 0).toString() + QStringLiteral(" - ") + ncm.value(r, 1).toString();
    // The completer matches from the start of the line by default, and the line starts with the
    // code, so typing digits finds it while a word from the description does not.
    auto *sugestoes = new QCompleter(ncms, this);
    sugestoes->setCaseSensitivity(Qt::CaseInsensitive);
    auto *campoNcm = static_cast<QLineEdit *>(controle(QStringLiteral("NCM")));
    // The edit receives the first eight characters of the chosen line: "12345678 - TEXTO" becomes
    // "12345678". This relies on codes of eight characters. Only the edit changes at that point;
    // the row gets the code when the links are next written.
    campoNcm->setCompleter(sugestoes);
    // The chosen line carries the description: the field keeps the code.
    connect(sugestoes, QOverload<const QString &>::of(&QCompleter::activated), this,
            [campoNcm](const QString &linha) { campoNcm->setText(linha.left(8)); });
}

// Only these four tabs depend on the product; the other five are always there. It is called from
// check() as well as sincroniza(), so that a ticked flag takes effect without a full refresh.
void CadProdutoForm::mostraAbas()
{
    PageControl1->setTabVisible(Composicao, m_logica.abaComposicao());
    PageControl1->setTabVisible(Grade, m_logica.abaGrade());
    PageControl1->setTabVisible(Combustivel, m_logica.abaCombustivel());
    PageControl1->setTabVisible(TabPreco, m_logica.abaTabPreco());
}

// Writes the controls to the row in the order they were bound and stops at the first refused
// value. The fields before it are already written and those after it are not, so a caller that
// gets false must not run a handler on the row.
bool CadProdutoForm::gravaCampos()
{
    try {
        for (ui::FieldLink *l : m_links)
            l->updateRecord();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return false;
    }
    return true;
}

// Redraws the whole window from the row and the logic. The values in the row replace what is in
// the controls, so typed text has to be written by the links beforehand or it is lost.
void CadProdutoForm::sincroniza()
{
    for (ui::FieldLink *l : m_links)
        l->showValue();
    const bool novo = m_logica.qryProdutos.state() == db::DatasetState::Insert;
    for (const char *c : {"ESTOQUE_INICIAL", "QTD_ATUAL"}) {
        // The current stock is always locked; the initial stock follows the logic's flag. Both are
        // set on every refresh because the flag can change while the window is open.
        const bool fixo = QLatin1String(c) == QLatin1String("QTD_ATUAL") || m_logica.estoqueInicialSomenteLeitura;
        static_cast<QLineEdit *>(controle(QString::fromLatin1(c)))->setReadOnly(fixo);
    }
    for (const char *c : {"GRADE", "COMPOSICAO"})
        controle(QString::fromLatin1(c))->setEnabled(m_logica.gradeComposicaoHabilitados);
    lblRodape->setVisible(!m_logica.gradeComposicaoHabilitados);
    // A product still being inserted has no registration date to show, whatever the flag says.
    lblCadastro->setVisible(m_logica.dataCadastroVisivel && !novo);
    lblCadastro->setText(QStringLiteral("Este produto foi cadastrado em ") + m_logica.dataCadastro());
    mostraAbas();
    lblTotalComposicao->setText(QStringLiteral("Total: ") + base::formatMoney(m_logica.totalComposicao()));
    lblTotalGrade->setText(QStringLiteral("Total: ") + base::formatFloat(QStringLiteral("#,##0.000"), m_logica.totalGrade()));
    // Without a photo the label is cleared, so that the previous picture does not remain.
    // Otherwise the picture is fitted into 176 by 176, the label's 180 less 4 each way, keeping
    // its proportions: 800 by 600 becomes 176 by 132.
    if (m_logica.imagem.isNull())
        imgFoto->setPixmap(QPixmap());
    else
        imgFoto->setPixmap(QPixmap::fromImage(m_logica.imagem.scaled(imgFoto->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    sincronizaTabPreco();
    if (QWidget *alvo = controle(m_logica.foco))
        alvo->setFocus();
    // A focus request is used once. If it stayed, the next refresh would pull the cursor back to
    // the same field while the user is elsewhere.
    m_logica.foco.clear();
}

void CadProdutoForm::gravar()
{
    // The links are written inside the handler and not through gravaCampos(), so a refused value
    // leaves the lambda as an error and btnSalvarClick() does not run.
    executaHandler([this] {
        // What is being typed reaches its field before the checks read it.
        for (ui::FieldLink *l : m_links)
            l->updateRecord();
        m_logica.btnSalvarClick();
    });
    // The logic decides whether the window closes, so a save it did not complete leaves fechar
    // unset and the window open.
    if (m_logica.fechar)
        accept();
}

// Nothing typed is written first, since leaving does not save. As in gravar(), the window closes
// only if the logic has set fechar.
void CadProdutoForm::sair()
{
    executaHandler([this] { m_logica.btnSairClick(); });
    if (m_logica.fechar)
        reject();
}

// accept() and reject() both end here, so FormClose() runs on either way out and before the base
// closes the window.
void CadProdutoForm::done(int r)
{
    m_logica.FormClose();
    ui::Form::done(r);
}

// Opens the registration screen of a list and brings the row chosen there back to the product.
// campo must be GRUPO, FK_MARCA or UNIDADE, since anything else is treated as UNIDADE. The focus
// then goes to UNIDADE after a group, stays on FK_MARCA after a brand, and goes to PR_CUSTO after
// a unit.
void CadProdutoForm::abreCadastroAuxiliar(const QString &campo)
{
    core::TDados &d = m_logica.dados();
    QWidget *botao = controle(campo);
    botao->setEnabled(false);
    db::Query *lista = &d.qryGrupo;
    QString proximo = QStringLiteral("UNIDADE");
    if (campo == QLatin1String("GRUPO")) {
        GrupoForm::executa(d);
    } else if (campo == QLatin1String("FK_MARCA")) {
        MarcaForm::executa(d);
        lista = &d.qryMarca;
        proximo = QStringLiteral("FK_MARCA");
    } else {
        UnidadeForm::executa(d);
        lista = &d.qryUnidade;
        proximo = QStringLiteral("PR_CUSTO");
    }
    // Must come before the handler sets foco, because a disabled control cannot take the focus and
    // FK_MARCA asks for its own control again.
    botao->setEnabled(true);
    executaHandler([&] {
        // The row current in that screen's list is the choice; its list then shows every row again.
        const QVariant escolhido = lista->active() && !lista->isEmpty() ? lista->fieldByName(QStringLiteral("CODIGO")).value() : QVariant();
        // The choice has been read by now; closing first would lose the current row. An empty or
        // closed list gives an invalid value, and the product keeps what it had.
        lista->close();
        lista->open();
        const db::DatasetState estado = m_logica.qryProdutos.state();
        // The field can be set only while the product is being edited or inserted. In browse the
        // screen still opens and the list is reloaded, but the product does not change.
        if ((estado == db::DatasetState::Edit || estado == db::DatasetState::Insert) && escolhido.isValid())
            m_logica.qryProdutos.fieldByName(campo).setValue(escolhido);
        m_logica.foco = proximo;
    });
}

bool CadProdutoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgFoto && event->type() == QEvent::MouseButtonRelease) {
        escolheFoto();
        return true;
    }
    if ((watched == gridComposicao || watched == gridGrade) && event->type() == QEvent::KeyPress) {
        auto *grid = static_cast<ui::Grid *>(watched);
        auto *tecla = static_cast<QKeyEvent *>(event);
        // With three rows, row 2 gives 3 >= 3 and Down adds a row, while row 1 gives 2 >= 3 and
        // Down just moves. In an empty grid the current row is -1, so 0 >= 0 holds and Down
        // creates the first row.
        const bool ultima = grid->currentIndex().row() + 1 >= grid->model()->rowCount();
        if ((tecla->key() == Qt::Key_Insert || (tecla->key() == Qt::Key_Down && ultima))) {
            novaLinhaGrade(grid);
            // Consuming the key keeps the grid from also moving or opening an editor with it.
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        // Reached by Tab or Enter; the focus coming back from the list itself does not reopen it.
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(event)->reason();
        auto *lista = qobject_cast<ui::LookupCombo *>(watched);
        // A click is left out because the combo opens itself then, and the closing popup returns
        // the focus with a different reason, which would otherwise open it again at once.
        if (lista && (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason))
            lista->showPopup();
    }
    // The reason is not tested, so the handler also runs when the whole window loses activation.
    // The handlers therefore have to give the same result when run again on an unchanged value.
    if (event->type() == QEvent::FocusOut) {
        for (const auto &[f, handler] : kAoSair)
            if (watched == controle(QString::fromLatin1(f))) {
                // A value the field refuses is told and stays on the screen as typed; the
                // field's own handler runs on what the row holds.
                if (gravaCampos())
                    executaHandler([this, h = handler] { (m_logica.*h)(); });
                break;
            }
    }
    // Focus events are passed on and not consumed, because the controls need them for their own
    // cursor and selection.
    return ui::Form::eventFilter(watched, event);
}

bool CadProdutoForm::formKeyDown(QKeyEvent *event)
{
    // The Enter key of the numeric pad arrives with the keypad flag set; without the mask it would
    // fail the NoModifier tests below.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F5) {
        gravar();
        return true;
    }
    // The price-list row: Enter goes from "Valor" to "Fator", and from there to "Gravar".
    if (mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (focusWidget() == edtValorTabela) {
            edtFatorTabela->setFocus();
            return true;
        }
        if (focusWidget() == edtFatorTabela) {
            btnTabGravar->setFocus();
            return true;
        }
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        // There is no question asked here, unlike in the quick customer window: the key and the
        // button both leave the decision to btnSairClick().
        sair();
        return true;
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F2) {
        // Compared with the focused control, so F2 in a field outside both lists falls through to
        // the base form.
        for (const char *c : {"GRUPO", "FK_MARCA", "UNIDADE"})
            if (focusWidget() == controle(QString::fromLatin1(c))) {
                abreCadastroAuxiliar(QString::fromLatin1(c));
                return true;
            }
        // The ICMS situation fields: the help with the two tables that make up the code.
        for (const char *c : {"CSTICMS", "CST_EXTERNO"})
            if (focusWidget() == controle(QString::fromLatin1(c))) {
                TabelaForm::mostra(this);
                return true;
            }
    }
    return ui::Form::formKeyDown(event);
}

// The form lives only for this call, while the logic belongs to the caller and keeps the outcome.
// Nothing is returned, so a caller that needs the result reads it from logica.
void CadProdutoForm::mostra(registry::TFrmCadProduto &logica, ui::Telas &telas)
{
    CadProdutoForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
