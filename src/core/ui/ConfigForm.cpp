// Fiscal settings window: the tabs bound to the company's parameter, SPED and CONFIG rows; F10
// saves, Esc asks and leaves.
#include "core/ui/ConfigForm.h"

#include "core/Config.h"
#include "core/Dados.h"
#include "core/ui/ConfigEtiquetasPage.h"
#include "core/ui/ValorCombo.h"

#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Visual.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace coreui {

namespace {

// Turns UTF-8 literals into a list in the order given. That order matters, because the result is
// passed as captions, as stored values or as both, and the two lists are matched by position. The
// UTF-8 conversion is needed for accents: the É in "COMÉRCIO" takes two bytes, which a Latin-1
// conversion would turn into two characters.
QStringList numerados(std::initializer_list<const char *> nomes)
{
    QStringList l;
    for (const char *n : nomes)
        l << QString::fromUtf8(n);
    return l;
}

} // namespace

// Builds the whole window in one pass: data sources, company line, tabs, buttons, keys. Only a
// reference to logica is kept, so it must outlive the form, and its rows must already be available
// because they are read here. The state that depends on the loaded rows is set later, in
// showEvent.
ConfigForm::ConfigForm(core::TfrmConfig &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configurações"));
    // The three sources must exist before any aba method runs: the row helpers dereference
    // m_parametros while binding, and abaSped uses m_sped and m_admins at once.
    m_parametros = std::make_unique<ui::DataSource>(logica.parametros());
    m_sped = std::make_unique<ui::DataSource>(logica.spedConfig());
    m_admins = std::make_unique<ui::DataSource>(logica.administradoras());

    // A plain read-only edit, filled once and not bound, so notifyRecordChanged does not refresh
    // it.
    auto *empresa = new QLineEdit(logica.empresa(), this);
    empresa->setReadOnly(true);
    auto *linhaEmpresa = new QHBoxLayout;
    linhaEmpresa->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    linhaEmpresa->addWidget(empresa, 1);

    tabs = new QTabWidget(this);
    // Kept in a member because showEvent refreshes this page and gravar collects its pending
    // edits. It goes into the tabs directly, while the other pages are wrapped by comRolagem.
    etiquetas = new ConfigEtiquetasPage(logica.etiquetas(), this);
    // The aba methods return widgets without a parent; adding them to the tabs gives them an
    // owner. The order of these calls is the order of the tabs on screen.
    tabs->addTab(ui::comRolagem(abaWebService()), QStringLiteral("WebService"));
    tabs->addTab(ui::comRolagem(abaCertificado()), QStringLiteral("Certificado"));
    tabs->addTab(ui::comRolagem(abaNFe()), QStringLiteral("NF-e"));
    tabs->addTab(ui::comRolagem(abaNFCe()), QStringLiteral("NFC-e"));
    tabs->addTab(ui::comRolagem(abaCTe()), QStringLiteral("CT-e"));
    tabs->addTab(ui::comRolagem(abaMDFe()), QStringLiteral("MDF-e"));
    tabs->addTab(ui::comRolagem(abaSped()), QStringLiteral("Sped"));
    tabs->addTab(ui::comRolagem(abaBalanca()), QStringLiteral("Balança"));
    tabs->addTab(etiquetas, QStringLiteral("Etiquetas"));
    tabs->addTab(ui::comRolagem(abaSAT()), QStringLiteral("SAT"));
    tabs->addTab(ui::comRolagem(abaMFe()), QStringLiteral("MFe"));
    tabs->addTab(ui::comRolagem(abaEmail()), QStringLiteral("Email"));

    cxGravar = new QPushButton(QStringLiteral("F2 | Gravar"), this);
    cxSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cxGravar);
    botoes->addWidget(cxSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(linhaEmpresa);
    raiz->addWidget(tabs, 1);
    raiz->addLayout(botoes);
    resize(860, 640);

    // The button and the key both end in gravar, so saving takes the same steps whichever is used.
    // The same holds for sair below.
    connect(cxGravar, &QPushButton::clicked, this, [this] { ui::trata([this] { gravar(); }); });
    connect(cxSair, &QPushButton::clicked, this, [this] { ui::trata([this] { sair(); }); });
    // The caption says F2; F10 is the key that saves, and F2 is left to the controls.
    bindKey(Qt::Key_F10, [this] { ui::trata([this] { gravar(); }); });
    // Escape takes the same route as the exit button, so cxSairClick can still refuse before the
    // window closes.
    bindKey(Qt::Key_Escape, [this] { ui::trata([this] { sair(); }); });
}

// Defined here, where ui::DataSource is a complete type, because the unique_ptr members need the
// full type to delete their objects.
ConfigForm::~ConfigForm() = default;

// Adds a labelled edit bound to coluna. A null fonte means the parameter row; a caller working on
// another row must pass its source. The edit starts without a parent and gets one from addRow, as
// the layout already sits on a widget. It is returned so the caller can adjust it, for example
// with a tooltip or a password character.
ui::Edit *ConfigForm::texto(QFormLayout *f, const QString &caption, const QString &coluna, int tamanho, ui::DataSource *fonte)
{
    auto *e = new ui::Edit;
    // Zero or less leaves the edit's own limit in place. A positive value caps the typing: 2 for
    // CTE_SERIE allows "12" but not "123".
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    ui::bindField(fonte ? *fonte : *m_parametros, coluna, e);
    f->addRow(caption, e);
    return e;
}

void ConfigForm::senha(QFormLayout *f, const QString &caption, const QString &coluna)
{
    // Not bound: the row keeps the stored form, the edit the clear text (core::TfrmConfig::senha).
    auto *e = new ui::Edit;
    e->setPasswordChar(u'*');
    e->setObjectName(coluna);
    e->setText(m_logica.senha(coluna));
    // textEdited fires for typing but not for setText, so loading the clear text above does not
    // send it back to the logic as a change. Each keystroke calls setSenha with the whole text, so
    // nothing is left to collect at saving time. As the edit is not bound, notifyRecordChanged
    // does not refresh it.
    connect(e, &QLineEdit::textEdited, this, [this, coluna](const QString &t) { m_logica.setSenha(coluna, t); });
    m_senhas.push_back(e);
    f->addRow(caption, e);
}

// Builds a bound edit with a "..." button beside it and, if extra is not null, one more widget
// after that. The button does nothing until the caller connects it, which is why both pointers are
// returned. Both belong to the row widget and must not be deleted by the caller.
std::pair<ui::Edit *, QToolButton *> ConfigForm::linhaComBotao(QFormLayout *f, const QString &caption, const QString &coluna,
                                                               QWidget *extra)
{
    auto *linha = new QWidget;
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    auto *e = new ui::Edit(linha);
    ui::bindField(*m_parametros, coluna, e);
    auto *b = new QToolButton(linha);
    b->setText(QStringLiteral("..."));
    h->addWidget(e, 1);
    h->addWidget(b);
    if (extra)
        h->addWidget(extra);
    f->addRow(caption, linha);
    return {e, b};
}

// Adds a folder row: the user types the path or picks it with the button. For the two columns
// tested below it also adds a warning line under the edit.
void ConfigForm::pasta(QFormLayout *f, const QString &caption, const QString &coluna)
{
    const auto [e, b] = linhaComBotao(f, caption, coluna);
    connect(b, &QToolButton::clicked, this, [this, coluna] {
        ui::trata([&] {
            // On true the row has changed behind the edit's back, so the source is told and the
            // bound controls read it again. On false nothing is refreshed. coluna is captured by
            // value in the outer lambda because the click comes long after this method has
            // returned.
            if (m_logica.escolhePasta(m_logica.parametros(), coluna))
                m_parametros->notifyRecordChanged();
        });
    });
    // An exact match on the column name decides who gets the warning. PATHSCHEMAS and
    // PATHSCHEMAS_NFE do; PATH_SCHEMA_CTE, for instance, stops here with just the edit and button.
    if (coluna != QLatin1String("PATHSCHEMAS") && coluna != QLatin1String("PATHSCHEMAS_NFE"))
        return;
    // A folder without schemas is named here, before the first document fails to validate.
    auto *aviso = new QLabel;
    aviso->setObjectName(QStringLiteral("aviso") + coluna);
    aviso->setWordWrap(true);
    aviso->setStyleSheet(QStringLiteral("color: red"));
    // The label must be in the layout before atualiza runs: addRow gives it a parent, and
    // setVisible(true) on a label without one would open it as a window of its own.
    f->addRow(QString(), aviso);
    // Shared by the two signals and the direct call below. An empty text means there is nothing to
    // warn about, and the label is then hidden instead of leaving a blank line. It captures by
    // value since it outlives this call.
    const auto atualiza = [this, aviso, coluna] {
        const QString texto = m_logica.avisoSchemas(coluna);
        aviso->setText(texto);
        aviso->setVisible(!texto.isEmpty());
    };
    // recordChanged covers changes made through the row, such as a folder picked with the button;
    // editingFinished covers a typed path. The direct call at the end sets the first state, before
    // either signal has fired. With aviso as the context object, both connections end when the
    // label is destroyed.
    connect(m_parametros.get(), &ui::DataSource::recordChanged, aviso, atualiza);
    connect(e, &QLineEdit::editingFinished, aviso, atualiza);
    atualiza();
}

// Adds a combo whose captions and stored values are two parallel lists, so an entry added to or
// moved in one must be added or moved in the other. With {"NFC-e", "SAT"} and {"N", "S"}, the
// second entry shows SAT and stands for S. The link is returned for callers that must write the
// choice to the row at once, as abaSped does.
ui::FieldLink *ConfigForm::escolha(QFormLayout *f, const QString &caption, const QString &coluna, const QStringList &textos,
                                   const QStringList &valores, ui::DataSource *fonte)
{
    auto *c = new ValorCombo(textos, valores, nullptr);
    // The object name is more than a label: abaSped finds its combo again by this column name.
    c->setObjectName(coluna);
    f->addRow(caption, c);
    return ui::bindField(fonte ? *fonte : *m_parametros, coluna, c);
}

// The caption belongs to the check box itself, so the form row has an empty label. The object name
// is the column, which abaSped relies on to find IND_CART.
void ConfigForm::marca(QFormLayout *f, const QString &caption, const QString &coluna, ui::DataSource *fonte)
{
    auto *c = new ui::CheckBox(caption);
    c->setObjectName(coluna);
    ui::bindField(fonte ? *fonte : *m_parametros, coluna, c);
    f->addRow(QString(), c);
}

QWidget *ConfigForm::abaWebService()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    escolha(f, QStringLiteral("Ambiente"), QStringLiteral("AMBIENTE"), {QStringLiteral("Produção"), QStringLiteral("Homologação")});
    // One list serves as both captions and values, so the column holds the same two letters the
    // user sees.
    const QStringList ufs = QStringLiteral("AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS RO RR SC SP SE TO").split(u' ');
    escolha(f, QStringLiteral("Selecione UF de Destino:"), QStringLiteral("UF"), ufs, ufs);
    ui::Edit *aguardar = texto(f, QStringLiteral("Retorno de Envio de NFe - Aguardar"), QStringLiteral("AGUARDAR"));
    aguardar->setToolTip(QStringLiteral("Aguardar quantos segundos para primeira consulta de retorno de envio"));
    texto(f, QStringLiteral("Tentativas"), QStringLiteral("TENTATIVAS"));
    texto(f, QStringLiteral("Intervalo"), QStringLiteral("INTERVALO"));
    escolha(f, QStringLiteral("Tipo de Aplicativo"), QStringLiteral("TIPO_APLICATIVO"), {QStringLiteral("NFC-e"), QStringLiteral("SAT")},
            {QStringLiteral("N"), QStringLiteral("S")});
    f->addRow(new QLabel(QStringLiteral("Proxy WebService")));
    texto(f, QStringLiteral("Host"), QStringLiteral("PROXY_HOST"), 100);
    texto(f, QStringLiteral("Porta"), QStringLiteral("PROXY_PORTA"), 50);
    texto(f, QStringLiteral("Usuário"), QStringLiteral("PROXY_USUARIO"), 50);
    // Goes through senha and not texto like the proxy rows above, so the logic converts between
    // the stored form and the text on screen.
    senha(f, QStringLiteral("Senha"), QStringLiteral("PROXY_SENHA"));
    return w;
}

QWidget *ConfigForm::abaCertificado()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    // Built by hand and not through escolha, since the object name differs from the column and the
    // handler below needs the combo itself. The value list is empty, so the captions alone define
    // the entries.
    auto *lib = new ValorCombo(numerados({"libNone", "libOpenSSL", "libCapicom", "libCapicomDelphiSoap", "libWinCrypt", "libCustom"}), {}, w);
    lib->setObjectName(QStringLiteral("cbSSLLib"));
    ui::bindField(*m_parametros, QStringLiteral("TIPO_EMISSAO"), lib);
    f->addRow(QStringLiteral("Tipo de Emissão"), lib);
    // activated fires only when the user picks an entry, so the refresh at the end of this handler
    // cannot start it again. The index follows the caption list: 0 is libNone, 1 is libOpenSSL, 4
    // is libWinCrypt. Reordering the captions would therefore change what cbSSLLibChange receives.
    // Change runs before Exit, and the notification comes last so the bound controls show the row
    // as both left it.
    connect(lib, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        ui::trata([&] {
            m_logica.cbSSLLibChange(i);
            m_logica.cbSSLLibExit();
            m_parametros->notifyRecordChanged();
        });
    });
    escolha(f, QStringLiteral("CryptLib"), QStringLiteral("CRYPTLIB"), numerados({"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt"}));
    escolha(f, QStringLiteral("HttpLib"), QStringLiteral("HTTPLIB"),
            numerados({"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy"}));
    escolha(f, QStringLiteral("XMLSignLib"), QStringLiteral("XMLSIGN"),
            numerados({"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2"}));
    escolha(f, QStringLiteral("SSL Type"), QStringLiteral("SSL_TIPO"),
            numerados({"LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1", "LT_TLSv1_2", "LT_SSHv2"}));

    QToolButton *bCaminho = linhaComBotao(f, QStringLiteral("Caminho do Certificado"), QStringLiteral("CAMINHO_CERTIFICADO")).second;
    // The logic picks the file and updates the row; the notification then brings the bound edit in
    // line. This row does not use pasta, whose button picks a folder.
    connect(bCaminho, &QToolButton::clicked, this, [this] {
        ui::trata([&] {
            m_logica.sbtnCaminhoCertClick();
            m_parametros->notifyRecordChanged();
        });
    });

    auto *linhaSerie = new QWidget(w);
    auto *h2 = new QHBoxLayout(linhaSerie);
    h2->setContentsMargins(0, 0, 0, 0);
    auto *serie = new ui::Edit(linhaSerie);
    ui::bindField(*m_parametros, QStringLiteral("NUMEROSERIECERTFICADO"), serie);
    auto *bSerie = new QToolButton(linhaSerie);
    bSerie->setObjectName(QStringLiteral("sbtnGetCert"));
    bSerie->setText(QStringLiteral("..."));
    h2->addWidget(serie, 1);
    h2->addWidget(bSerie);
    f->addRow(QStringLiteral("Número de Série"), linhaSerie);
    connect(bSerie, &QToolButton::clicked, this, [this] {
        ui::trata([&] {
            // An empty string means no certificate was chosen, and the serial number is then left
            // as it was. The notification runs in both cases; without a choice it just shows the
            // unchanged row again.
            const QString s = ui::dialogs().chooseItem(QStringLiteral("Certificados"), QStringLiteral("Número de Série"),
                                                       m_logica.certificadosInstalados());
            if (!s.isEmpty())
                m_logica.sbtnGetCertClick(s);
            m_parametros->notifyRecordChanged();
        });
    });
    senha(f, QStringLiteral("Senha"), QStringLiteral("SENHACERTIFICADO"));

    // The chain that signed the tax authorities' server certificates (ICP-Brasil), which the
    // system's own store does not hold.
    auto *verificaCA = new QPushButton(QStringLiteral("Verificar Arquivo CA"));
    verificaCA->setObjectName(QStringLiteral("btnVerificaArquivoCA"));
    // The check button goes in as the extra widget, so it shares the line with the edit and its
    // "..." button. The names and the limit are set afterwards because linhaComBotao sets neither.
    const auto [ca, bCA] = linhaComBotao(f, QStringLiteral("Arquivo CA"), QStringLiteral("ARQUIVO_CA"), verificaCA);
    ca->setObjectName(QStringLiteral("ARQUIVO_CA"));
    ca->setMaxLength(255);
    bCA->setObjectName(QStringLiteral("sbtnArquivoCA"));
    connect(bCA, &QToolButton::clicked, this, [this] {
        ui::trata([&] {
            m_logica.sbtnArquivoCAClick();
            m_parametros->notifyRecordChanged();
        });
    });
    // Only runs the check, so unlike the "..." button it sends no notification to the bound
    // controls.
    connect(verificaCA, &QPushButton::clicked, this, [this] {
        ui::trata([&] {
            m_logica.verificaArquivoCA();
        });
    });
    texto(f, QStringLiteral("IdToken/IdCSC"), QStringLiteral("IDTOKEN"), 40);
    // The identifier above is an ordinary bound edit, while its token is handled as a password:
    // masked, and converted by the logic.
    senha(f, QStringLiteral("Token/CSC"), QStringLiteral("TOKEN"));
    auto *validade = new QPushButton(QStringLiteral("Verificar Data de Validade"), w);
    f->addRow(QString(), validade);
    connect(validade, &QPushButton::clicked, this, [this] { ui::trata([&] { m_logica.Button1Click(); }); });
    return w;
}

// Many captions here return on the NFC-e tab, but the columns differ: cancellations go to
// PATHCAN_NFE here and to PATHCAN there. When adding a folder, check the column and not the
// caption.
QWidget *ConfigForm::abaNFe()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    escolha(f, QStringLiteral("Versão"), QStringLiteral("VERSAONFE"), numerados({"ve200", "ve300", "ve310", "ve400"}));
    escolha(f, QStringLiteral("Forma de Emissão"), QStringLiteral("FORMAEMISSAO"),
            numerados({"Normal", "Contingência", "SCAN", "DPEC", "FSDA", "SVCAN", "SVCRS", "SVCSP", "OffLine"}));
    pasta(f, QStringLiteral("Diretórios com os arquivos XSD(Schemas)"), QStringLiteral("PATHSCHEMAS_NFE"));
    pasta(f, QStringLiteral("Salvar Arquivos de Envio e Resposta"), QStringLiteral("PATHSALVARNFE"));
    f->addRow(new QLabel(QStringLiteral("Arquivos")));
    pasta(f, QStringLiteral("Pasta Enviadas"), QStringLiteral("PATHENVIADA_NFE"));
    pasta(f, QStringLiteral("Pasta Arquivos Cancelamento"), QStringLiteral("PATHCAN_NFE"));
    pasta(f, QStringLiteral("Pasta Arquivos CC-e - Carta de Correção"), QStringLiteral("PATHCCE_NFE"));
    pasta(f, QStringLiteral("Pasta Arquivos Inutilização"), QStringLiteral("PATHINUTI_NFE"));
    pasta(f, QStringLiteral("Pasta Arquivos DPEC"), QStringLiteral("PATHDPEC_NFE"));
    pasta(f, QStringLiteral("Pasta PDF"), QStringLiteral("PATHPDF_NFE"));
    pasta(f, QStringLiteral("Pasta Arquivos Evento"), QStringLiteral("PATHEVENTO_NFE"));
    return w;
}

QWidget *ConfigForm::abaNFCe()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    escolha(f, QStringLiteral("Versão NFC-e"), QStringLiteral("VERSAODF"), numerados({"ve200", "ve300", "ve310", "ve400"}));
    escolha(f, QStringLiteral("Versão QrCode"), QStringLiteral("VERSAOQRCODE"), numerados({"veqr000", "veqr100", "veqr200"}));
    texto(f, QStringLiteral("Formato Alerta"), QStringLiteral("FORMATOALERTA"), 100);
    pasta(f, QStringLiteral("Diretórios com os arquivos XSD(Schemas)"), QStringLiteral("PATHSCHEMAS"));
    // This box and the folder row below share a caption but not a column: SALVARARQUIVO holds the
    // tick, PATHSALVAR the path.
    marca(f, QStringLiteral("Salvar Arquivos de Envio e Resposta"), QStringLiteral("SALVARARQUIVO"));
    pasta(f, QStringLiteral("Salvar Arquivos de Envio e Resposta"), QStringLiteral("PATHSALVAR"));
    marca(f, QStringLiteral("Atualizar XML"), QStringLiteral("ATUALIZARXML"));
    marca(f, QStringLiteral("Exibir Erro Schema"), QStringLiteral("VISUALIZAERROSCHEMA"));
    marca(f, QStringLiteral("Retirar Acentos dos XMLs enviados"), QStringLiteral("RETIRARACENTOS"));
    texto(f, QStringLiteral("Cliente Padrão"), QStringLiteral("CLIENTE_PADRAO"));
    texto(f, QStringLiteral("Vendedor Padrão"), QStringLiteral("VENDEDOR_PADRAO"));
    texto(f, QStringLiteral("Transportador Padrão"), QStringLiteral("TRANSPORTADOR_PADRAO"));
    auto *linha = new QWidget(w);
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    // Laid out like linhaComBotao, with a limit of 100 characters. The button asks the logic for
    // the image and then refreshes the edit from the row.
    auto *logo = new ui::Edit(linha);
    logo->setMaxLength(100);
    ui::bindField(*m_parametros, QStringLiteral("LOGOMARCA"), logo);
    auto *b = new QToolButton(linha);
    b->setText(QStringLiteral("..."));
    h->addWidget(logo, 1);
    h->addWidget(b);
    f->addRow(QStringLiteral("Logo Marca"), linha);
    connect(b, &QToolButton::clicked, this, [this] {
        ui::trata([&] {
            m_logica.sbtnLogoClick();
            m_parametros->notifyRecordChanged();
        });
    });
    f->addRow(new QLabel(QStringLiteral("Arquivos")));
    pasta(f, QStringLiteral("Pasta Arquivos NFe"), QStringLiteral("PATHNFE"));
    pasta(f, QStringLiteral("Pasta Arquivos Cancelamento"), QStringLiteral("PATHCAN"));
    pasta(f, QStringLiteral("Pasta Arquivos CC-e - Carta de Correção"), QStringLiteral("PATHCCE"));
    pasta(f, QStringLiteral("Pasta Arquivos Inutilização"), QStringLiteral("PATHINUTI"));
    pasta(f, QStringLiteral("Pasta Arquivos DPEC"), QStringLiteral("PATHDPEC"));
    pasta(f, QStringLiteral("Pasta PDF"), QStringLiteral("PATHPDF"));
    pasta(f, QStringLiteral("Pasta Arquivos Evento"), QStringLiteral("PATHEVENTO"));
    return w;
}

// Model and DACTE type pass explicit values, so "CTE OS" stands for "1". The schema folder at the
// end has a column name that pasta does not test for, so it gets no warning line.
QWidget *ConfigForm::abaCTe()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    texto(f, QStringLiteral("Série"), QStringLiteral("CTE_SERIE"), 2);
    escolha(f, QStringLiteral("Versão"), QStringLiteral("VERSAO_CTE"), numerados({"ve200", "ve300", "ve400"}));
    escolha(f, QStringLiteral("Modelo"), QStringLiteral("MODELO_CTE"), {QStringLiteral("CTE"), QStringLiteral("CTE OS")},
            {QStringLiteral("0"), QStringLiteral("1")});
    escolha(f, QStringLiteral("Processo Emissão"), QStringLiteral("PROCESSO_EMISSAO_CTE"),
            numerados({"AplicativoContribuinte", "AvulsaFisco", "AvulsaContribuinte", "ContribuinteAplicativoFisco"}));
    escolha(f, QStringLiteral("Tipo Dacte"), QStringLiteral("TIPO_DACTE"), {QStringLiteral("Fast"), QStringLiteral("Fortes")},
            {QStringLiteral("0"), QStringLiteral("1")});
    escolha(f, QStringLiteral("Tipo Contribuinte"), QStringLiteral("TIPO_CONTRIBUINTE_CTE"),
            numerados({"Contribuinte", "Isento", "NaoContribuinte"}));
    pasta(f, QStringLiteral("Pasta Arquivos CTe"), QStringLiteral("PATH_ENVIADAS_CTE"));
    pasta(f, QStringLiteral("Pasta Arquivos CC-e"), QStringLiteral("PATH_CCE_CTE"));
    pasta(f, QStringLiteral("Pasta Arquivos Inutilização"), QStringLiteral("PATH_INU_CTE"));
    pasta(f, QStringLiteral("Pasta Arquivos Evento"), QStringLiteral("PATH_EVENTO_CTE"));
    pasta(f, QStringLiteral("Pasta PDF"), QStringLiteral("PATH_PDF_CTE"));
    pasta(f, QStringLiteral("Diretórios com os arquivos XSD(Schemas)"), QStringLiteral("PATH_SCHEMA_CTE"));
    return w;
}

// Everything here is bound to the parameter row. As on the CT-e tab, the schema folder is a plain
// folder row without the warning.
QWidget *ConfigForm::abaMDFe()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    escolha(f, QStringLiteral("Versão"), QStringLiteral("MDFE_VERSAO"), numerados({"ve100", "ve300"}));
    texto(f, QStringLiteral("Série"), QStringLiteral("MDFE_SERIE"));
    pasta(f, QStringLiteral("Pasta Arquivos MDFe"), QStringLiteral("MDFE_PATH_MDFE"));
    pasta(f, QStringLiteral("Pasta Arquivos Evento"), QStringLiteral("MDFE_PATH_EVENTO"));
    pasta(f, QStringLiteral("Pasta Arquivos Salvar"), QStringLiteral("MDFE_PATH_SALVAR"));
    pasta(f, QStringLiteral("Diretórios com os arquivos XSD(Schemas)"), QStringLiteral("MDFE_PATH_SCHEMA"));
    pasta(f, QStringLiteral("Pasta Arquivos PDF"), QStringLiteral("MDFE_PATH_PDF"));
    return w;
}

// Binds to the SPED row, not the parameter row, so each helper call must pass s; leaving it out
// would bind the column to m_parametros. It also creates the 1601 controls that atualizaControles
// uses, so it must have run before the window is shown.
QWidget *ConfigForm::abaSped()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    ui::DataSource *s = m_sped.get();
    escolha(f, QStringLiteral("Perfil:"), QStringLiteral("IND_PERFIL"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, s);
    // The stored letter is not always the initial of the caption: SERVIÇOS stands for P.
    escolha(f, QStringLiteral("Atividade"), QStringLiteral("IND_ATIV"), numerados({"OUTROS", "INDUSTRIAL", "COMÉRCIO", "SERVIÇOS"}),
            numerados({"O", "I", "C", "P"}), s);
    ui::FieldLink *regime = escolha(f, QStringLiteral("Regime Tributário"), QStringLiteral("COD_REGIME_TRIBUTARIO"),
                                    numerados({"LUCRO REAL", "LUCRO PRESUMIDO"}), numerados({"R", "P"}), s);
    // The combo is found by its column name. This works because addRow inside escolha has already
    // made it a child of w. If the name here and the one passed to escolha differed, the search
    // would give null and the connection would not be made.
    auto *caixaRegime = w->findChild<QComboBox *>(QStringLiteral("COD_REGIME_TRIBUTARIO"));
    connect(caixaRegime, QOverload<int>::of(&QComboBox::activated), this, [this, regime] {
        ui::trata([&] {
            // The order matters. updateRecord writes the choice to the row at once, without
            // waiting for the combo to lose focus, so the logic then works on the new value. The
            // notification comes last and shows whatever the logic changed in the row.
            regime->updateRecord();
            m_logica.cbRegimeTributarioExit();
            m_sped->notifyRecordChanged();
        });
    });
    escolha(f, QStringLiteral("Incidência Tributária"), QStringLiteral("COD_INC_TRIB"),
            numerados({"REGIME NÃO CUMULATIVO", "REGIME CUMULATIVO", "REGIME CUMULATIVO E NÃO CUMULATIVO"}), numerados({"1", "2", "3"}), s);
    // The first caption is blank on purpose of the pairing: a stored "0" is shown as an empty
    // entry, while "1" and "2" have names.
    escolha(f, QStringLiteral("Método de Apropriação"), QStringLiteral("IND_APRO_CRED"),
            numerados({"", "APROPRIAÇÃO DIRETA", "RECEITA BRUTA"}), numerados({"0", "1", "2"}), s);
    // The values are not positions: the third entry stands for "9", so the index cannot replace
    // the value list.
    escolha(f, QStringLiteral("Regime Cumulativo"), QStringLiteral("IND_REG_CUM"),
            numerados({"CAIXA", "COMPETÊNCIA", "COMPETÊNCIA DETALHADA"}), numerados({"1", "2", "9"}), s);
    escolha(f, QStringLiteral("Tipo de Contribuição"), QStringLiteral("COD_TIPO_CONT"),
            numerados({"ALÍQUOTA BÁSICA", "ALÍQUOTA ESPECÍFICA"}), numerados({"1", "2"}), s);
    const std::pair<const char *, const char *> perguntas[] = {
        {"IND_EXP", "Ocorreu averbação de exportação no período"},
        {"IND_CCRF", "Existem informações acerca de créditos de ICMS a serem controlados"},
        {"IND_USINA", "Usinas de açúcar e/álcool "},
        {"IND_COMB", "É comercio varejista de combustíveis com movimentação e/ou estoque no período"},
        {"IND_CART", "Realizou vendas com Cartão de Crédito ou de débito"},
        {"IND_EE", "A empresa é distribuidora de energia "},
        {"IND_VA", "Existem informações de Valor Agregado"},
        {"IND_FORM", "Foram emitidos documentos fiscais em papel"},
        {"IND_AER", "A empresa prestou serviços de transporte aéreo"}};
    // One check box per pair. The questions are converted as UTF-8 for their accents; the column
    // names are plain ASCII. IND_CART must stay in this table, as the code at the end of the
    // method looks up its box.
    for (const auto &[coluna, texto] : perguntas)
        marca(f, QString::fromUtf8(texto), QString::fromLatin1(coluna), s);

    // The combo gets a container of its own so that one setEnabled call covers the caption and the
    // combo together.
    rg1601 = new QWidget(w);
    auto *f1601 = new QFormLayout(rg1601);
    f1601->setContentsMargins(0, 0, 0, 0);
    escolha(f1601, QStringLiteral("Gerar dados SPED 1601"), QStringLiteral("CONFIG_1601"), numerados({"Automático", "Manual", "Configurações"}),
            numerados({"A", "M", "C"}), s);
    f->addRow(rg1601);
    grupo1601 = new QGroupBox(QStringLiteral("Administradora Padrão - SPED 1601"), w);
    auto *fg = new QFormLayout(grupo1601);
    // One model of the administrators serves all four combos below. It belongs to the form, not to
    // any combo, so it lasts as long as they do.
    auto *lista = new ui::DatasetModel(*m_admins, this);
    const std::pair<const char *, const char *> admins[] = {{"ADM_PADRAO_CARTAO_DEB", "Cartão Débito"},
                                                            {"ADM_PADRAO_CARTAO_CRE", "Cartão Crédito"},
                                                            {"ADM_PADRAO_PIX", "Pix"},
                                                            {"ADM_PADRAO_VALE_ALI", "Vale Alimentação"}};
    for (const auto &[coluna, texto] : admins) {
        auto *c = new ui::LookupCombo(grupo1601);
        c->setListSource(lista, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        ui::bindField(*m_sped, QString::fromLatin1(coluna), c);
        fg->addRow(QString::fromUtf8(texto), c);
    }
    f->addRow(grupo1601);
    auto *cart = w->findChild<QCheckBox *>(QStringLiteral("IND_CART"));
    // Ticking IND_CART enables both 1601 parts, and unticking disables them. toggled also fires
    // when the box is changed by code, but only if its state really changes. A box that stays
    // unticked on loading sends nothing, so showEvent sets the first state through
    // atualizaControles.
    connect(cart, &QCheckBox::toggled, this, [this](bool on) {
        grupo1601->setEnabled(on);
        rg1601->setEnabled(on);
    });
    return w;
}

QWidget *ConfigForm::abaBalanca()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    // The user sees "01" to "04" while the values are "1" to "4", without the leading zero.
    escolha(f, QStringLiteral("Modelo"), QStringLiteral("MODELO_BALANCA"), numerados({"01", "02", "03", "04"}), numerados({"1", "2", "3", "4"}));
    texto(f, QStringLiteral("Prefixo Cód.Barra"), QStringLiteral("PREFIXO_BALANCA"), 1);
    texto(f, QStringLiteral("Digitos"), QStringLiteral("ZERO_BALANCA"), 6);
    return w;
}

QWidget *ConfigForm::abaSAT()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    ui::Edit *codigo = texto(f, QStringLiteral("Código de Ativação"), QStringLiteral("CODIGO_ATIVACAO"), 32);
    // Masked on screen, but bound by texto like any other column. Unlike the edits made by senha,
    // it follows notifyRecordChanged.
    codigo->setPasswordChar(u'*');
    texto(f, QStringLiteral("Assinatura AC"), QStringLiteral("CODIGO_VINCULACAO"), 350);
    pasta(f, QStringLiteral("Pasta CFe Venda"), QStringLiteral("PASTA_CFE_VENDA"));
    pasta(f, QStringLiteral("Pasta CFe Envio"), QStringLiteral("PASTA_CFE_ENVIO"));
    pasta(f, QStringLiteral("Pasta CFe PDF"), QStringLiteral("PASTA_CFE_PDF"));
    pasta(f, QStringLiteral("Pasta CFe Cancelamento"), QStringLiteral("PASTA_CFE_CANCELAMENTO"));
    pasta(f, QStringLiteral("Pasta CFe Schemas"), QStringLiteral("PASTA_CFE_SCHEMA"));
    return w;
}

QWidget *ConfigForm::abaMFe()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    ui::Edit *chave = texto(f, QStringLiteral("Chave de Acesso MFe"), QStringLiteral("CHAVE_ACESSO_MFE"), 100);
    // Masked the same way as the activation code on the SAT tab: a bound edit, not one made by
    // senha.
    chave->setPasswordChar(u'*');
    pasta(f, QStringLiteral("MFe Entrada"), QStringLiteral("MFE_INPUT"));
    pasta(f, QStringLiteral("MFe Saída"), QStringLiteral("MFE_OUTPUT"));
    return w;
}

QWidget *ConfigForm::abaEmail()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    texto(f, QStringLiteral("Servidor SMTP"), QStringLiteral("EMAILHOST"), 100);
    texto(f, QStringLiteral("Porta"), QStringLiteral("EMAILPORTA"), 10);
    texto(f, QStringLiteral("Usuário"), QStringLiteral("EMAILUSER"), 100);
    // The only row on this tab that is not bound; the logic receives its text through setSenha as
    // it is typed.
    senha(f, QStringLiteral("Senha"), QStringLiteral("EMAILSENHA"));
    marca(f, QStringLiteral("SSL"), QStringLiteral("EMAILSSL"));
    marca(f, QStringLiteral("TLS"), QStringLiteral("EMAILTLS"));
    return w;
}

// FormShow runs first because the two refreshes after it show the state it leaves. Qt can send
// more than one show event to a window, for instance when it is restored after being minimised, so
// these steps must bear being repeated.
void ConfigForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    ui::trata([&] {
        m_logica.FormShow();
        etiquetas->atualiza();
        atualizaControles();
    });
}

// Sets both 1601 parts from the logic's answer. It complements the toggled handler in abaSped,
// which reacts only to later changes of the box.
void ConfigForm::atualizaControles()
{
    const bool on = m_logica.habilita1601();
    grupo1601->setEnabled(on);
    rg1601->setEnabled(on);
}

// Collects pending input from the bound controls and then from the label page, saves, and closes.
// The focus step matters most for F10, since a key press leaves the focus in the edit being typed
// in.
void ConfigForm::gravar()
{
    setFocus(); // the control being typed in writes its value first
    etiquetas->gravaEdicao();
    // Must come after both collecting steps, or the last edits would miss the save. If it throws,
    // accept is not reached and the window stays open with the input intact.
    m_logica.cxGravarClick();
    accept();
}

// The logic decides: on false the window stays open and nothing changes; on true it closes as
// rejected, without going through gravar.
void ConfigForm::sair()
{
    if (m_logica.cxSairClick())
        reject();
}

void ConfigForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the form and so destroyed after it, which the form needs because it keeps a
    // reference. FormCreate must come before the form is built, as the constructor already reads
    // the rows, the company and the passwords.
    core::TfrmConfig logica(dados);
    logica.FormCreate();
    ConfigForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace coreui
