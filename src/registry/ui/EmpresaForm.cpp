// The company form window over TfrmEmpresa: its pages built from the columns they edit.
#include "registry/ui/EmpresaForm.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "registry/Empresa.h"
#include "registry/ui/Ficha.h"

#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Visual.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace registryui {

using T = Ficha::Tipo;

namespace {

// Shows one company row on tabbed pages and carries the edits back to TfrmEmpresa, which decides
// what is valid. The constructor wraps qryEmpresa in a data source, lets a Ficha create most
// editors over it, then fills and focuses them. Actions run inside executaHandler, after typed
// text has been moved to the row. Saving and leaving ask the logic and close the window only when
// it agrees. The page of taxes by type has a second Ficha over its own query, while credentials
// and the static Pix key go through the logic object instead of a bound column.
struct Campo {
    // Converted with QLatin1String, so it must stay plain ASCII. It also serves as the name by
    // which controle and eventFilter recognise the control.
    const char *coluna;
    // Converted with fromUtf8, since the labels carry accents; reading them as Latin-1 would
    // garble "Código".
    const char *rotulo;
};

// codigos turns each entry into a numeric editor, in this order. A new entry needs no other change
// here as long as qryEmpresa has the column.
const Campo kCodigos[] = {
    {"ID_CAIXA_GERAL", "Código do Caixa Geral"},
    {"ID_PLANO_TRANSFERENCIA_C", "Plano de Contas Transferência (Crédito)"},
    {"ID_PLANO_TRANSFERENCIA_D", "Plano de Contas Transferência (Débito)"},
    {"ID_PLA_CONTA_FICHA_CLI", "Cód. Plano de Conta Ficha Cliente"},
    {"ID_PLANO_CONTA_RETIRADA", "Plano de Contas Sangria"},
    {"ID_PLANO_VENDA", "Plano de Contas Venda"},
    {"ID_PLANO_TAXA_CARTAO", "Plano de Contas Taxa Cartão"},
    {"ID_PLANO_CONTA_DEVOLUCAO", "Plano de Contas Devolução"},
    {"ID_PLANO_COMPRA", "Plano de Contas de Compra"},
    {"ID_PLANO_BOLETO", "Plano de Conta Boleto"},
    {"ID_PLANO_ABERTURA", "Plano de Contas Abertura de Caixa"},
    {"EMPRESA_PADRAO", "Empresa Padrão Relatórios"},
    {"N_INICIAL_NFE", "Nº Inicial NFe"},
    {"NFE_SERIE", "NFe Série"},
    {"ULTIMONSU", "Último NSU"},
    {"CARENCIA_JUROS", "Carência Juros"},
    {"JUROS_DIA", "% de Juros Diário"},
    {"PRAZO_MAXIMO", "Prazo Máximo da Nota Cliente"},
    {"DESCONTO_MAXIMO", "Desconto Máximo"},
    {"LUCRO_PADRAO", "Lucro Padrão"},
    {"COD_FPG_DINHEIRO", "Código Padrão Dinheiro - FPG"},
    {"MINUTOS_INATIVIDADE_PDV", "Tempo para bloqueio do PDV(minutos)"},
};

// permissoes turns each entry into a check box bound to the company row, top to bottom as listed.
const Campo kPermissoes[] = {
    {"TABELA_PRECO", "Habilitar Tabela Preço"},
    {"EXIBE_RESUMO_CAIXA", "Exibir Resumo Caixa"},
    {"CAIXA_RAPIDO", "Caixa Rápido (sem enter)"},
    {"CHECA_ESTOQUE_FISCAL", "Exibir Produto c/ Estoque Negativo - PDV"},
    {"DESCONTO_ITEM_PDV", "Permitir Desconto Item (PDV)"},
    {"HABILITA_ACRESCIMO", "Habilitar Acréscimo no PDV"},
    {"HABILITA_DESCONTO_PDV", "Habilitar Desconto no PDV"},
    {"PAGAMENTO_DINHEIRO", "Pagamento Padrão Dinheiro"},
    {"CHECA_LIMITE", "Checar Limite de Cliente"},
    {"PESQUISA_POR_PARTE", "Pesquisa por partes na descrição"},
    {"EXCLUI_PDV", "Pedir Autorização  p/ Excluir Item PDV"},
    {"BLOQUEAR_PRECO", "Bloquear Preço no PDV"},
    {"SEGUNDA_VIA_NFCE", "Pedido em Duas Vias (PDV)"},
    {"SEGUNDA_VIA_NFCE", "Perguntar - Imprimir Segunda via NFC-e"},
    {"BLOQUEIO_INATIVIDADE", "Bloquear PDV por inatividade"},
    {"ENVIAR_EMAIL_NFE", "Enviar Email  NFe"},
    {"USAR_NUMERO_INICIAL", "Usar Nº Inicial da NFe"},
    {"USA_CREDITO_SIMPLES", "Usar Crédito ICMS "},
    {"PUXA_CFOP_PRODUTO", "Puxar CFOP do Produto"},
    {"EXIBE_ESTOQUE_FISCAL", "Controlar Estoque Fiscal"},
    {"RECOLHE_FCP", "Empresa Recolhe FCP"},
    {"RESPONSAVEL_TECNICO", "Informar Respons. Técnico XML NFe/NFCe"},
    {"USA_WHATS", "Usar WhatsApp"},
    {"NT_COMPRA_IMP_CUSTO", "Calcula Impostos no preço de Custo ao importar XML de Compra."},
    {"TRANSMITIR_CARTAO_AUTO", "Transmitir Cartão Auto"},
    {"MULTI_IDIOMA", "Bloquear Cancelamento \nVenda com Documento Fiscal Emitido"},
    {"USA_PDV", "Usar PDV no Ridadaroda"},
    {"INFORMAR_GTIN", "Informar GTIN"},
    {"OCULTAR_SALDO_ANTERIOR", "Ocultar Saldo Anterior no Livro Caixa"},
    {"TRANSPORTADORA", "Usar Transportadora"},
    {"BLOQUEAR_ESTOQUE_NEGATIVO", "Bloquear Estoque Negativo"},
    {"SERVIDOR_SMTP_PROPRIO", "Usar Servidor SMTP próprio"},
    {"RATEAR_FRETE", "Ratear Preço de Custo (Compra XML)"},
    {"BLOQUEAR_CPF", "Bloquear Cadastro de CPF repetido"},
    {"AUTO_CADASTRO_PRODUTO", "Cadastrar Produtos Auto"},
    {"DESCONTO_PROD_PROMO", "Dar Desconto Prod. Promoção"},
    {"LANCAR_CARTAO_CR", "Lançar Cartão no Caixa"},
    {"MOSTRA_RATEIO", "Mostra Rateio por pessoa no PDV"},
    {"PEDIR_LOGIN_OPERADOR", "Pedir senha do operador ao fechar PDV"},
};

// The order is part of the stored data: position plus one is written to CRT, so "SIMPLES NACIONAL"
// is 1 and "MEI", at position 3, is 4. Inserting an item in the middle would change what existing
// rows mean.
const QStringList kRegimes = {QStringLiteral("SIMPLES NACIONAL"), QStringLiteral("EXCESSO SUBLIMITE"), QStringLiteral("NORMAL"),
                              QStringLiteral("MEI")};
// Offered for the AUTOPECAS column. This combo keeps its default way of storing, unlike the Pix
// lists, which are switched to storing the index.
const QStringList kRamos = {QStringLiteral("Informática"), QStringLiteral("Loja de Roupas"), QStringLiteral("Materiais de Construção"),
                            QStringLiteral("Mercado/Mercearia"), QStringLiteral("Prestador de Serviços"),
                            QStringLiteral("Comércio em Geral"), QStringLiteral("Restaurante/Lanchonete"),
                            QStringLiteral("Bazar/Armarinhos")};
// The position is both the stored value and the page number in paginasPix: "Banco Do Brasil" is 0,
// "Pix Estático" 5 and "Mercado Pago" 6. Any reordering has to be matched in apiPix and in the
// test inside chaveTipo.
const QStringList kApisPix = {QStringLiteral("Banco Do Brasil"), QStringLiteral("Gerencia Net"), QStringLiteral("Santander"),
                              QStringLiteral("Sicoob"), QStringLiteral("Bradesco"), QStringLiteral("Pix Estático"),
                              QStringLiteral("Mercado Pago")};
// The seven default-tax code fields: digits only.
const QStringList kCodigosImposto = {QStringLiteral("CFOP_DENTRO"), QStringLiteral("CST_DENTRO"), QStringLiteral("CSOSN_DENTRO"),
                                     QStringLiteral("CFOP_FORA"),   QStringLiteral("CST_FORA"),   QStringLiteral("CSOSN_FORA"),
                                     QStringLiteral("CSTIPI")};
// The service's sign-up page, a setting of its own in a later version if it ever moves.
const QString kCadastroCosmos = QStringLiteral("https://cosmos.bluesoft.com.br/cadastro");

// The layout is installed on the page by its constructor and belongs to it from then on, so
// callers must pass a widget that has no layout yet.
QFormLayout *formulario(QWidget *pagina)
{
    auto *f = new QFormLayout(pagina);
    f->setContentsMargins(12, 10, 12, 10);
    return f;
}

} // namespace

EmpresaForm::EmpresaForm(registry::TfrmEmpresa &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmEmpresa"));
    setWindowTitle(QStringLiteral("Dados da Empresa"));
    setEnterAsTab(true);
    // Source first, then the sheet over it, and both before any page: the page builders
    // dereference m_ficha and m_fonte right away.
    m_fonte = std::make_unique<ui::DataSource>(logica.qryEmpresa);
    m_ficha = std::make_unique<Ficha>(*m_fonte);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // focaLogica uses m_logica.pagina as an index into these tabs, so their order is an agreement
    // with the logic: 0 is the basic data, 1 the parameters, and the four text pages follow from 2
    // to 5.
    PageControl1->addTab(ui::comRolagem(dadosBasicos()), QStringLiteral("Dados Básico"));
    PageControl1->addTab(parametros(), QStringLiteral("Parâmetros"));
    PageControl1->addTab(texto("OBSFISCO"), QStringLiteral("Observação Fisco"));
    PageControl1->addTab(texto("OBS_CARNE"), QStringLiteral("Observação Carne"));
    PageControl1->addTab(texto("OBSNFCE"), QStringLiteral("Observações NFC-e"));
    PageControl1->addTab(texto("MENSAGEM_COBRANCA"), QStringLiteral("Mensagem de Cobrança (WhatsApp)"));

    cxGravar = new QPushButton(QStringLiteral("F5 | Gravar"), this);
    cxGravar->setObjectName(QStringLiteral("cxGravar"));
    CxSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    CxSair->setObjectName(QStringLiteral("CxSair"));
    connect(cxGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(CxSair, &QPushButton::clicked, this, [this] { sair(); });
    // The keys run the same functions as the buttons, so both routes get the same checks and the
    // same closing rule.
    bindKey(Qt::Key_F5, [this] { gravar(); });
    bindKey(Qt::Key_Escape, [this] { sair(); });
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(12, 6, 12, 12);
    botoes->addStretch();
    botoes->addWidget(cxGravar);
    botoes->addWidget(CxSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(windowTitle(), this));
    raiz->addWidget(PageControl1, 1);
    raiz->addLayout(botoes);
    resize(900, 640);

    // Runs after all tabs exist because it touches cbCRT and edtChavePIX, which the page builders
    // create. Focus is settled last: filling the combos can reach chaveTipo, which moves the focus
    // to the Pix key.
    mostraDados();
    focaLogica();
}

// Defined here, where the headers of the types held by the unique_ptr members are included;
// destroying them needs the complete types.
EmpresaForm::~EmpresaForm() = default;

// Searches the whole tree of children by object name, which for most editors is the column name.
// Gives nullptr when nothing carries the name, so callers must test the result.
QWidget *EmpresaForm::controle(const QString &coluna) const
{
    return findChild<QWidget *>(coluna);
}

QWidget *EmpresaForm::dadosBasicos()
{
    auto *pagina = new QWidget;
    auto *colunas = new QHBoxLayout(pagina);
    auto *esquerda = new QWidget(pagina);
    auto *direita = new QWidget(pagina);
    colunas->addWidget(esquerda, 1);
    colunas->addWidget(direita, 1);
    QFormLayout *e = formulario(esquerda);
    QFormLayout *d = formulario(direita);
    Ficha &f = *m_ficha;
    f.campo(e, QStringLiteral("TIPO"), QStringLiteral("Tipo"), T::Combo, {QStringLiteral("FÍSICA"), QStringLiteral("JURÍDICA")});
    // The cast relies on the sheet creating a ui::Edit for T::Numero. The code is shown but cannot
    // be typed over.
    static_cast<ui::Edit *>(f.campo(e, QStringLiteral("CODIGO"), QStringLiteral("Código"), T::Numero))->setReadOnly(true);
    f.campo(e, QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), T::Texto, {}, 50);
    // The event filter is what runs the logic's exit handler when the focus leaves the trade name.
    f.campo(e, QStringLiteral("FANTASIA"), QStringLiteral("Fantasia"), T::Texto, {}, 50)->installEventFilter(this);
    // Filtered for two reasons: F2 starts the search from inside the field, and characters the
    // logic does not accept as digits are dropped.
    f.campo(e, QStringLiteral("CNPJ"), QStringLiteral("CPF / CNPJ"), T::Texto, {}, 20)->installEventFilter(this);
    BitBtn1 = new QPushButton(QStringLiteral("Buscar CNPJ (F2)"), pagina);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // F2 clicks the button without taking the focus out of the field, so the number just typed
        // is written to the row explicitly before the search, which receives no argument, starts.
        m_ficha->grava();
        executaHandler([this] { m_logica.BitBtn1Click(); });
    });
    e->addRow(QString(), BitBtn1);
    f.campo(e, QStringLiteral("IE"), QStringLiteral("RG / IE"), T::Texto, {}, 20);
    f.campo(e, QStringLiteral("IM"), QStringLiteral("Insc. Municipal"), T::Texto, {}, 20);
    cbCRT = new QComboBox(pagina);
    cbCRT->setObjectName(QStringLiteral("CRT"));
    cbCRT->addItems(kRegimes);
    // activated is emitted only for a choice made by the user, so mostraDados can set the index
    // without writing to the row.
    connect(cbCRT, &QComboBox::activated, this, [this](int i) {
        executaHandler([this, i] {
            // A field can be assigned only while its dataset is in an editing state; a row that is
            // merely being browsed is opened for editing first.
            if (!core::editando(m_logica.qryEmpresa))
                m_logica.qryEmpresa.edit();
            // Combo positions start at 0 and the codes at 1: picking "NORMAL", position 2, stores
            // 3. mostraDados does the reverse.
            core::campo(m_logica.qryEmpresa, "CRT").setAsInteger(i + 1);
        });
    });
    e->addRow(QStringLiteral("Regime (CRT)"), cbCRT);
    f.campo(e, QStringLiteral("CNAE"), QStringLiteral("CNAE"), T::Texto, {}, 7);
    f.campo(e, QStringLiteral("RESPONSAVEL_EMPRESA"), QStringLiteral("Responsável"), T::Texto, {}, 50);
    f.campo(e, QStringLiteral("AUTOPECAS"), QStringLiteral("Ramo de Atividade"), T::Combo, kRamos);

    // The filter gives this field the F2 shortcut for the postal code search; unlike the CNPJ it
    // gets no digit check there.
    f.campo(d, QStringLiteral("CEP"), QStringLiteral("CEP"), T::Texto, {}, 8)->installEventFilter(this);
    BitBtn2 = new QPushButton(QStringLiteral("Pesquisar CEP (F2)"), pagina);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // The search takes its argument from the row, not from the editor, so the typed postal
        // code has to be written there first.
        m_ficha->grava();
        executaHandler([this] { m_logica.BitBtn2Click(core::campo(m_logica.qryEmpresa, "CEP").asString()); });
    });
    d->addRow(QString(), BitBtn2);
    f.campo(d, QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), T::Texto, {}, 50);
    f.campo(d, QStringLiteral("NUMERO"), QStringLiteral("Número"), T::Texto, {}, 10);
    f.campo(d, QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), T::Texto, {}, 40);
    f.campo(d, QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), T::Texto, {}, 35);
    core::TDados &dados = m_logica.dados();
    m_fonteCidades = std::make_unique<ui::DataSource>(dados.qryCidade);
    m_cidades = new ui::DatasetModel(*m_fonteCidades, this);
    // The list model is handed to the sheet before the city editor below is requested from it.
    f.setCidades(m_cidades);
    auto *cidade = static_cast<ui::LookupCombo *>(f.campo(d, QStringLiteral("ID_CIDADE"), QStringLiteral("Cidade"), T::Cidade));
    // Two controls show ID_CIDADE. Renaming the combo leaves the column name to the IBGE field, so
    // a search by name does not find two candidates.
    cidade->setObjectName(QStringLiteral("cbCidade"));
    // Takes the city combo out of the Enter-as-Tab behaviour that the constructor turned on for
    // the window.
    Form::setEnterAsTab(cidade, false);
    // Choosing a city calls the logic at once rather than when the focus leaves. A value that is
    // not a number reaches it as 0, which is what toInt returns on failure.
    connect(cidade, &QComboBox::activated, this, [this, cidade] {
        executaHandler([this, cidade] { m_logica.cbCidadeExit(cidade->fieldValue().toInt()); });
    });
    auto *ibge = f.campo(d, QStringLiteral("ID_CIDADE"), QStringLiteral("Cód. IBGE"), T::Numero);
    // Read-only because the city is changed through the combo above; this editor just displays the
    // code held in the same column.
    static_cast<ui::Edit *>(ibge)->setReadOnly(true);
    f.campo(d, QStringLiteral("UF"), QStringLiteral("UF"), T::Texto, {}, 2);
    m_fontePaises = std::make_unique<ui::DataSource>(dados.qryPaises);
    // Built by hand instead of through the sheet, since it lists countries from a source of its
    // own: the list comes from qryPaises, while the chosen code is bound to CODIGO_PAIS of the
    // company row.
    auto *pais = new ui::LookupCombo(pagina);
    pais->setObjectName(QStringLiteral("CODIGO_PAIS"));
    pais->setListSource(new ui::DatasetModel(*m_fontePaises, this), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    ui::bindField(*m_fonte, QStringLiteral("CODIGO_PAIS"), pais);
    d->addRow(QStringLiteral("País"), pais);
    f.campo(d, QStringLiteral("FONE"), QStringLiteral("Telefone"), T::Texto, {}, 30);
    f.campo(d, QStringLiteral("EMAIL"), QStringLiteral("E-mail"), T::Texto, {}, 100);
    f.campo(d, QStringLiteral("SITE"), QStringLiteral("Site"), T::Texto, {}, 60);
    DBImage1 = new ui::ImageBox(pagina);
    DBImage1->setObjectName(QStringLiteral("LOGOMARCA"));
    DBImage1->setMinimumSize(160, 100);
    DBImage1->setToolTip(QStringLiteral("Clique para escolher a logomarca"));
    // The image box is made clickable through the event filter, which opens the file dialog when
    // the mouse button is released over it.
    DBImage1->installEventFilter(this);
    ui::bindField(*m_fonte, QStringLiteral("LOGOMARCA"), DBImage1);
    d->addRow(QStringLiteral("Logomarca"), DBImage1);
    auto *limpar = new QPushButton(QStringLiteral("Limpar Logomarca"), pagina);
    limpar->setObjectName(QStringLiteral("Button1"));
    connect(limpar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Button1Click(); }); });
    d->addRow(QString(), limpar);
    return pagina;
}

QWidget *EmpresaForm::parametros()
{
    // Created without a parent: the constructor adds the returned widget to PageControl1, which
    // takes ownership.
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(ui::comRolagem(codigos()), QStringLiteral("Códigos e Limites"));
    PageControl2->addTab(ui::comRolagem(permissoes()), QStringLiteral("Permissões"));
    PageControl2->addTab(impostoPadrao(), QStringLiteral("Imposto Padrão - Consulte seu contador"));
    PageControl2->addTab(difal(), QStringLiteral("DIFAL"));
    PageControl2->addTab(apiPix(), QStringLiteral("API PIX"));
    PageControl2->addTab(apiServicos(), QStringLiteral("API de Serviços"));
    // Connected once the sub-pages are in place, because adding the first tab already emits
    // currentChanged. Going back to the first page on each visit also means that opening the page
    // by type is always a real tab change, so its handler runs again.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int) {
        // The default-tax sub-page opens on its "Normal" page.
        if (PageControl2->currentWidget() == PageControl3)
            PageControl3->setCurrentIndex(0);
    });
    return PageControl2;
}

QWidget *EmpresaForm::codigos()
{
    auto *pagina = new QWidget;
    QFormLayout *f = formulario(pagina);
    for (const Campo &c : kCodigos)
        m_ficha->campo(f, QLatin1String(c.coluna), QString::fromUtf8(c.rotulo), T::Numero);
    return pagina;
}

QWidget *EmpresaForm::permissoes()
{
    auto *pagina = new QWidget;
    QFormLayout *f = formulario(pagina);
    for (const Campo &c : kPermissoes)
        m_ficha->campo(f, QLatin1String(c.coluna), QString::fromUtf8(c.rotulo), T::Check);
    // The logged-in company's parameters row, whichever company the form shows.
    auto *estoque = new QCheckBox(QStringLiteral("Baixar Estoque pela NFe"), pagina);
    estoque->setObjectName(QStringLiteral("GERA_FI_ES"));
    // Set before the connection below, so that showing the current setting does not count as a
    // change by the user.
    estoque->setChecked(m_logica.baixaEstoquePelaNFe());
    // Each toggle goes straight to the logic. The check box is not a field of the sheet, so it
    // neither opens qryEmpresa for editing nor is read by grava.
    connect(estoque, &QCheckBox::toggled, this, [this](bool on) { m_logica.setBaixaEstoquePelaNFe(on); });
    f->addRow(QString(), estoque);
    return pagina;
}

QWidget *EmpresaForm::impostoPadrao()
{
    PageControl3 = new QTabWidget;
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    auto *normal = new QWidget;
    QFormLayout *n = formulario(normal);
    // These are columns of the company row itself, edited through m_ficha, whereas the second page
    // edits rows of another query.
    const Campo normais[] = {{"CFOP", "CFOP (dentro do estado)"}, {"CST_ICMS", "CST ICMS"}, {"CSOSN", "CSOSN"},
                             {"ALIQ_ICMS", "Alíquota ICMS"}, {"CFOP_EXTERNO", "CFOP (fora do estado)"},
                             {"CST_EXTERNO", "CST ICMS (fora)"}, {"CSOSN_EXTERNO", "CSOSN (fora)"},
                             {"ALIQ_ICMS_EXTERNO", "Alíquota ICMS (fora)"}, {"CST_ENTRADA", "CST PIS/COFINS Entrada"},
                             {"CST_SAIDA", "CST PIS/COFINS Saída"}, {"ALIQ_PIS", "Alíquota PIS"}, {"ALIQ_COF", "Alíquota COFINS"},
                             {"CST_IPI", "CST IPI"}, {"ALIQ_IPI", "Alíquota IPI"}, {"ALIQUOTA_SIMPLES", "Alíquota Simples Nacional"}};
    for (const Campo &c : normais)
        m_ficha->campo(n, QLatin1String(c.coluna), QString::fromUtf8(c.rotulo), T::Livre);
    PageControl3->addTab(normal, QStringLiteral("Normal"));

    auto *porTipo = new QWidget;
    auto *v = new QVBoxLayout(porTipo);
    core::TDados &dados = m_logica.dados();
    // The grid and the second sheet share this source, so the editors work on the row that is
    // current in the grid.
    m_fonteImpostos = std::make_unique<ui::DataSource>(dados.qryProdImpPadrao);
    gridImpostos = new ui::Grid(porTipo);
    gridImpostos->setObjectName(QStringLiteral("gridImpostos"));
    gridImpostos->setDatasetModel(new ui::DatasetModel(*m_fonteImpostos, this));
    gridImpostos->setColumns({ui::GridColumn{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260}});
    // The grid serves to pick a tax type; its values are changed in the editors below it.
    gridImpostos->setReadOnly(true);
    v->addWidget(gridImpostos);
    auto *campos = new QWidget(porTipo);
    QFormLayout *f = formulario(campos);
    m_fichaImpostos = std::make_unique<Ficha>(*m_fonteImpostos);
    m_fichaImpostos->campo(f, QStringLiteral("SIGLA"), QStringLiteral("Sigla"), T::Texto, {}, 1);
    const Campo porTipoCampos[] = {{"CFOP_DENTRO", "Dentro - CFOP"}, {"CST_DENTRO", "Dentro - CST"}, {"CSOSN_DENTRO", "Dentro - CSOSN"},
                                   {"ALIQ_ICMS_P_DENTRO", "Dentro - Alíquota"}, {"CFOP_FORA", "Fora - CFOP"},
                                   {"CST_FORA", "Fora - CST"}, {"CSOSN_FORA", "Fora - CSOSN"},
                                   {"ALIQ_ICMS_P_FORA", "Fora - Alíquota"}, {"CSTIPI", "CST IPI"}};
    for (const Campo &c : porTipoCampos) {
        QWidget *w = m_fichaImpostos->campo(f, QLatin1String(c.coluna), QString::fromUtf8(c.rotulo), T::Livre);
        // Just the codes are filtered. The two rate columns, such as ALIQ_ICMS_P_DENTRO, stay out
        // because a rate may need a decimal separator.
        if (kCodigosImposto.contains(QLatin1String(c.coluna)))
            w->installEventFilter(this);
    }
    v->addWidget(campos);
    PageControl3->addTab(porTipo, QStringLiteral("Por Tipo de Tributação"));
    connect(PageControl3, &QTabWidget::currentChanged, this, [this](int i) {
        // Index 1 is the page by type, the second one added. The logic runs first and the editors
        // are refilled afterwards, so they show the row it leaves current.
        if (i == 1) {
            executaHandler([this] { m_logica.PageControl3Change(); });
            m_fichaImpostos->mostra();
        }
    });
    return PageControl3;
}

QWidget *EmpresaForm::difal()
{
    auto *pagina = new QWidget;
    QFormLayout *f = formulario(pagina);
    m_ficha->campo(f, QStringLiteral("DIFAL_ORIGEM"), QStringLiteral("UF Origem"), T::Livre);
    m_ficha->campo(f, QStringLiteral("DIFAL_DESTINO"), QStringLiteral("UF Destino"), T::Livre);
    return pagina;
}

// The editor is returned without a parent and the caller's addRow places it in the page. It is not
// bound to a column: the value is read from the logic once, here, and goes back on every
// keystroke.
QLineEdit *EmpresaForm::credencial(const QString &coluna, int tamanho)
{
    // Shown masked; the logic keeps them in clear only while the screen edits them.
    auto *e = new QLineEdit;
    e->setObjectName(coluna);
    e->setEchoMode(QLineEdit::Password);
    // QLineEdit cuts text to this length, including the text set on the next line, so the limit
    // must be at least as long as any value stored, for example 2000 for BASICTOKEN_BB.
    e->setMaxLength(tamanho);
    e->setText(m_logica.credencial(coluna));
    // textEdited is emitted for typing but not for setText, so loading the value does not mark the
    // company as changed.
    connect(e, &QLineEdit::textEdited, this, [this, coluna](const QString &t) {
        m_logica.setCredencial(coluna, t);
        // The credential lives outside the row, so typing one would otherwise leave the dataset in
        // browse state. Opening it for editing makes a change to nothing but a credential count as
        // an edit of the company.
        if (!core::editando(m_logica.qryEmpresa))
            m_logica.qryEmpresa.edit();
    });
    return e;
}

QWidget *EmpresaForm::apiPix()
{
    auto *pagina = new QWidget;
    auto *v = new QVBoxLayout(pagina);
    auto *topo = new QWidget(pagina);
    QFormLayout *f = formulario(topo);
    auto *api = static_cast<ui::ComboBox *>(m_ficha->campo(f, QStringLiteral("API_PIX_BANCO"), QStringLiteral("Selecione a API para Usar"), T::Combo, kApisPix));
    // Stores the position instead of the text, which lets the saved number select the page
    // directly. The environment and key type combos below follow the same rule, so their items
    // must keep their order too.
    api->setStores(ui::ComboBox::Stores::Index);
    cbApiPix = api;
    auto *ambiente = static_cast<ui::ComboBox *>(m_ficha->campo(f, QStringLiteral("API_PIX_AMBIENTE"), QStringLiteral("Ambiente"), T::Combo,
                                                              {QStringLiteral("Produção"), QStringLiteral("Homologação")}));
    ambiente->setStores(ui::ComboBox::Stores::Index);
    auto *tipoChave = static_cast<ui::ComboBox *>(m_ficha->campo(f, QStringLiteral("API_PIX_TIPO_CHAVE_PIX"), QStringLiteral("Tipo da Chave"),
                                                               T::Combo, {QStringLiteral("CPF/CNPJ"), QStringLiteral("Telefone"),
                                                                          QStringLiteral("Email"), QStringLiteral("Chave Aleatoria")}));
    tipoChave->setStores(ui::ComboBox::Stores::Index);
    v->addWidget(topo);

    paginasPix = new QStackedWidget(pagina);
    paginasPix->setObjectName(QStringLiteral("paginasPix"));
    auto *bb = new QWidget;
    QFormLayout *b = formulario(bb);
    m_ficha->campo(b, QStringLiteral("USAAPIPIX_BB"), QStringLiteral("Usar API"), T::Check);
    b->addRow(QStringLiteral("Basic Token"), credencial(QStringLiteral("BASICTOKEN_BB"), 2000));
    b->addRow(QStringLiteral("Application Key"), credencial(QStringLiteral("APPKEY_BB"), 300));
    b->addRow(QStringLiteral("Client ID"), credencial(QStringLiteral("CLIENTID_BB"), 500));
    b->addRow(QStringLiteral("Client Secret"), credencial(QStringLiteral("CLIENTSECRET_BB"), 500));
    m_ficha->campo(b, QStringLiteral("CHAVE_PIX_BB"), QStringLiteral("Chave Pix"), T::Livre, {}, 250);
    auto *estatica = new QWidget;
    QFormLayout *s = formulario(estatica);
    // Not bound to the row: the text is copied to m_logica.edtChavePIX as it is edited, and
    // mostraDados copies it back.
    edtChavePIX = new ui::Edit(estatica);
    edtChavePIX->setObjectName(QStringLiteral("edtChavePIX"));
    edtChavePIX->setMaxLength(150);
    edtChavePIX->installEventFilter(this);
    connect(edtChavePIX, &ui::Edit::edited, this, [this] { m_logica.edtChavePIX = edtChavePIX->text(); });
    s->addRow(QStringLiteral("Digite a Chave"), edtChavePIX);
    auto *mp = new QWidget;
    QFormLayout *m = formulario(mp);
    m_ficha->campo(m, QStringLiteral("USAAPIPIX_MERCADOPAGO"), QStringLiteral("Usar API"), T::Check);
    m->addRow(QStringLiteral("Access Token"), credencial(QStringLiteral("ACCESSTOKEN_MERCADOPAGO"), 250));
    // One page per API: Banco do Brasil, four banks without fields, the static key, Mercado Pago.
    paginasPix->addWidget(bb);
    // The blank pages occupy indexes 1 to 4. They keep the static key at 5 and Mercado Pago at 6,
    // in step with kApisPix; dropping them would make the combo open the wrong page.
    for (int i = 1; i <= 4; ++i)
        paginasPix->addWidget(new QWidget);
    paginasPix->addWidget(estatica);
    paginasPix->addWidget(mp);
    v->addWidget(paginasPix, 1);
    // With nothing selected the combo reports -1, which is no page, so qMax turns it into 0 and
    // the first page shows.
    connect(api, &QComboBox::currentIndexChanged, paginasPix, [this](int i) { paginasPix->setCurrentIndex(qMax(i, 0)); });
    connect(tipoChave, &QComboBox::currentIndexChanged, this, [this](int i) { chaveTipo(i); });
    return pagina;
}

// Adapts the static key editor to the kind of key chosen. tipo is the position in the key type
// combo, so 0 is "CPF/CNPJ" and 3 "Chave Aleatoria".
void EmpresaForm::chaveTipo(int tipo)
{
    // Page 5 is the static key. With another API showing, its editor is hidden, and giving it the
    // focus would pull the user away from the combo.
    if (paginasPix->currentIndex() != 5)
        return;
    const registry::EntradaChavePix entrada = registry::TfrmEmpresa::DBRadioGroup4Change(tipo);
    edtChavePIX->setFixedWidth(entrada.largura);
    edtChavePIX->setEditMask(entrada.mascara);
    // Kept as a dynamic property on the editor, where eventFilter reads it at each key press; a
    // key type that allows letters simply sets it to false.
    edtChavePIX->setProperty("soDigitos", entrada.soDigitos);
    edtChavePIX->setFocus();
}

QWidget *EmpresaForm::apiServicos()
{
    auto *pagina = new QWidget;
    QFormLayout *f = formulario(pagina);
    f->addRow(QStringLiteral("Token"), credencial(QStringLiteral("TOKEN_COSMOS"), 150));
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:blue\">Clique aqui para criar sua conta gratuita no Cosmos</a>")
                                .arg(kCadastroCosmos),
                            pagina);
    link->setObjectName(QStringLiteral("Label82"));
    link->setCursor(Qt::PointingHandCursor);
    // The label opens the page in the browser by itself, so no slot for the link is needed.
    link->setOpenExternalLinks(true);
    f->addRow(QString(), link);
    return pagina;
}

// Builds a page with a single memo. coluna becomes the object name first, and that same name then
// gives the column to bind.
QWidget *EmpresaForm::texto(const char *coluna)
{
    auto *pagina = new QWidget;
    auto *v = new QVBoxLayout(pagina);
    auto *memo = new ui::Memo(pagina);
    memo->setObjectName(QLatin1String(coluna));
    ui::bindField(*m_fonte, memo->objectName(), memo);
    // In the dunning message Enter breaks the line and F5/Esc stay in the text.
    if (QLatin1String(coluna) == QLatin1String("MENSAGEM_COBRANCA"))
        memo->installEventFilter(this);
    v->addWidget(memo);
    return pagina;
}

// Sees the events of the controls that installed it before they do. Returning true swallows the
// event; the focus branches do their work and still let it continue, so the control also handles
// losing or gaining the focus.
bool EmpresaForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && event->type() == QEvent::FocusIn && w->objectName() == QLatin1String("MENSAGEM_COBRANCA"))
        setKeyPreview(false);
    if (w && event->type() == QEvent::FocusOut) {
        if (w->objectName() == QLatin1String("MENSAGEM_COBRANCA"))
            setKeyPreview(true);
        else if (w->objectName() == QLatin1String("FANTASIA")) {
            // Leaving the field does not by itself guarantee that the text is in the row, so it is
            // written before the exit handler looks at it.
            m_ficha->grava();
            executaHandler([this] { m_logica.DBEdit6Exit(); });
        } else if (kCodigosImposto.contains(w->objectName()) && w->objectName().startsWith(QLatin1String("C"))
                   && !w->objectName().startsWith(QLatin1String("CFOP"))) {
            // CST, CSOSN and IPI codes are checked when the focus leaves; the CFOP columns are
            // excluded and have just the digit filter. So CST_DENTRO reaches confereCodigo and
            // CFOP_DENTRO does not.
            m_fichaImpostos->grava();
            // Starts as true so that, if the handler ends before assigning an answer, the user is
            // not held in the field.
            bool aceito = true;
            executaHandler([this, w, &aceito] { aceito = m_logica.confereCodigo(w->objectName()); });
            // Refilled after the check, so the editors match the row even if the logic altered it,
            // and before the focus returns to a refused code.
            m_fichaImpostos->mostra();
            if (!aceito)
                w->setFocus();
        }
    }
    // Handled on release, so the dialog opens after the click is complete, and the event is
    // consumed here.
    if (w && event->type() == QEvent::MouseButtonRelease && w == DBImage1) {
        const QString arquivo = ui::dialogs().openFile(QStringLiteral("Logomarca"), QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
        executaHandler([this, &arquivo] { m_logica.DBImage1Click(arquivo); });
        return true;
    }
    if (w && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString nome = w->objectName();
        // F2 goes through the button's click, so the shortcut and the mouse share one path,
        // including the write to the row.
        if (k->key() == Qt::Key_F2 && (nome == QLatin1String("CNPJ") || nome == QLatin1String("CEP"))) {
            (nome == QLatin1String("CNPJ") ? BitBtn1 : BitBtn2)->click();
            return true;
        }
        const bool soDigitos = nome == QLatin1String("CNPJ") || kCodigosImposto.contains(nome)
                               || (w == edtChavePIX && edtChavePIX->property("soDigitos").toBool());
        const QString t = k->text();
        // Arrows and function keys carry no text and Backspace carries a control character, so
        // they pass. A printable character is tested by the logic: a digit goes on to the editor,
        // a refused one stops here.
        if (soDigitos && !t.isEmpty() && t.at(0).isPrint() && !registry::TfrmEmpresa::digitoAceito(t.at(0)))
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// Copies the row and the logic's state into the controls. The sheet fills the editors it created;
// the tax regime and the static key are outside it and are handled separately.
void EmpresaForm::mostraDados()
{
    m_ficha->mostra();
    const qint64 crt = core::campo(m_logica.qryEmpresa, "CRT").asInteger();
    // Codes 1 to 4 map to positions 0 to 3. Any other value, such as 0 or 5, gives -1 and leaves
    // the combo blank rather than showing a regime the row does not have.
    cbCRT->setCurrentIndex(crt >= 1 && crt <= 4 ? int(crt - 1) : -1);
    // Setting the text moves the cursor to the end, so it is skipped when the editor already holds
    // the same key.
    if (edtChavePIX->text() != m_logica.edtChavePIX)
        edtChavePIX->setText(m_logica.edtChavePIX);
}

void EmpresaForm::focaLogica()
{
    // The tab is brought forward first, because a control on a hidden page cannot show the focus
    // it is given. An unknown name changes the tab and leaves the focus alone.
    PageControl1->setCurrentIndex(m_logica.pagina);
    if (QWidget *w = controle(m_logica.foco))
        w->setFocus();
}

void EmpresaForm::gravar()
{
    // Remains false if the handler stops before assigning it, so a failed save never closes the
    // window.
    bool gravou = false;
    executaHandler([this, &gravou] { gravou = m_logica.cxGravarClick(); });
    if (gravou) {
        accept();
        return;
    }
    // A refused save takes the user to the tab and field that the logic has pointed out.
    focaLogica();
}

void EmpresaForm::sair()
{
    // Same rule as in gravar: without an explicit yes from CxSairClick the window stays open and
    // the edits stay on screen.
    bool sai = false;
    executaHandler([this, &sai] { sai = m_logica.CxSairClick(); });
    if (sai)
        reject();
}

void EmpresaForm::mostra(registry::TfrmEmpresa &logica, ui::Telas &telas)
{
    // The form keeps a reference to the logic, so the caller's object must live until modal
    // returns.
    EmpresaForm form(logica, telas.dono());
    telas.modal(form);
}

void EmpresaForm::novaEmpresa(core::TDados &dados, int codigo, ui::Telas &telas)
{
    registry::TfrmEmpresa logica(dados);
    // The logic is brought to its final state before the window exists: the constructor reads the
    // row, the credentials, the tab and the focus, and those read just once, like the credentials,
    // would not pick up a later change.
    logica.FormCreate();
    logica.novo(codigo);
    logica.FormShow();
    mostra(logica, telas);
}

void EmpresaForm::readState()
{
    // What is typed reaches the row before any handler: the form shows the row again after it,
    // and a field still being edited (Esc answered "no") must not lose its text.
    m_ficha->grava();
    // The second sheet is created while the parameter pages are being built, so it can still be
    // null if a handler runs before that.
    if (m_fichaImpostos)
        m_fichaImpostos->grava();
    // The memos, the country and the logo are attached to this source with bindField rather than
    // created by the sheet. The signal is sent last, after both sheets have written their editors.
    emit m_fonte->aboutToPost();
}

} // namespace registryui
