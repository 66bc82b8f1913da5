// Label layouts: list, edit, preview with sample labels and a test print on the label printer.
#include "core/ConfigEtiquetas.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Format.h"
#include "platform/devices/LabelPrinter.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SerialPorts.h"

namespace core {

namespace {

// The caption a field row stores in DESCRICAO to be printed as bars. It is also offered by
// captionsCampos(), so changing the text would turn rows already stored with it into plain text
// rows.
const char kCaptionBarra[] = "CÓDIGO DE BARRA";

int inteiro(db::Dataset &ds, const char *nome)
{
    return int(campo(ds, nome).asInteger());
}

// Exact comparison, accent and upper case included. The literal is UTF-8 in the source, hence
// fromUtf8 on the right side.
bool ehLinhaDeBarra(db::Dataset &campos)
{
    return campo(campos, "DESCRICAO").asString() == QString::fromUtf8(kCaptionBarra);
}

} // namespace

// Every sample label carries the same valid EAN-13 (its check digit is 2): a code with a wrong
// check digit is refused by the printer's bar-code command.
const char *const ConfigEtiquetas::kCodigoBarrasAmostra = "9788543105932";

ConfigEtiquetas::ConfigEtiquetas(TDados &dados) : m_dados(dados), m_impressora(std::make_shared<devices::LabelPrinter>()) {}

db::Query &ConfigEtiquetas::etiqueta() const
{
    return m_dados.qryEtiqueta;
}

db::Query &ConfigEtiquetas::campos() const
{
    return m_dados.qryEtq_Campos;
}

// Edits left pending on the layout are dropped, not posted. The layouts are reopened before the
// field rows because abreCampos() takes its parameter from the current layout.
void ConfigEtiquetas::prepara()
{
    if (editando(etiqueta()))
        etiqueta().cancel();
    reabre(etiqueta());
    abreCampos();
    pagina = Lista;
}

// An unposted field row is cancelled here, so callers that want to keep it must post it first. The
// query is closed before its parameter changes and opened again with the new one.
void ConfigEtiquetas::abreCampos()
{
    db::Query &c = campos();
    if (editando(c))
        c.cancel();
    c.close();
    // With no layout open, no layout in the list or a CODIGO still null, the field rows are asked
    // for id 0.
    const QVariant codigo = etiqueta().active() && !etiqueta().isEmpty() ? campo(etiqueta(), "CODIGO").value() : QVariant(0);
    c.paramByName(QStringLiteral("id")).setValue(codigo.isNull() ? QVariant(0) : codigo);
    c.open();
}

void ConfigEtiquetas::bbNovoClick()
{
    db::Query &e = etiqueta();
    if (!e.active())
        e.open();
    e.append();
    // The sizes start at zero instead of null.
    for (const char *n : {"LARGURA", "ALTURA", "ESQUERDA", "TOPO", "ESPACAMENTO", "BARRA_ALTURA", "BARRA_LARGURA", "BARRA_FINA"})
        campo(e, n).setAsCurrency(base::Currency());
    // Zero columns still gives a preview: Button4Click() draws at least one label.
    campo(e, "COLUNAS").setAsInteger(0);
    // Runs after the append, so that the field rows asked for are those of the new layout and not
    // of the one that was current before.
    abreCampos();
    pagina = Configuracoes;
}

void ConfigEtiquetas::bbAlterarClick()
{
    db::Query &e = etiqueta();
    if (!e.active() || e.isEmpty())
        return;
    if (!editando(e))
        e.edit();
    abreCampos();
    pagina = Configuracoes;
}

// The pending field row is posted before the layout. Each post happens only when that dataset is
// being edited, so saving with nothing changed just returns to the list.
void ConfigEtiquetas::BtnGravaEtqClick()
{
    if (editando(campos()))
        campos().post();
    if (editando(etiqueta()))
        m_dados.Posta(etiqueta());
    pagina = Lista;
}

bool ConfigEtiquetas::adicionaCampo()
{
    if (!campos().active())
        abreCampos();
    if (editando(campos()))
        campos().post();
    // Read before the append, since the append posts a new layout and its state is then no longer
    // Insert.
    const bool novaEtiqueta = etiqueta().state() == db::DatasetState::Insert;
    try {
        campos().append(); // posts a layout being edited first; refuses a sixth row
    } catch (const OperacaoCancelada &) {
        return false;
    }
    if (novaEtiqueta) {
        // The layout got its number only now: the row must belong to it.
        campo(campos(), "FK_ETIQUETAS").setValue(campo(etiqueta(), "CODIGO").value());
    }
    return true;
}

// Works from posted data: pending edits are saved first, then the samples are rebuilt from the
// layout and its field rows. btnImprimirClick() prints what this method left in m_previa.
void ConfigEtiquetas::Button4Click()
{
    db::Query &e = etiqueta();
    if (editando(campos()))
        campos().post();
    if (editando(e))
        m_dados.Posta(e);
    // Cleared before the column check, so a layout with more than 3 columns leaves an empty
    // preview and not the previous one.
    m_previa.clear();
    const int colunas = inteiro(e, "COLUNAS");
    if (colunas > 3)
        return;
    db::Query &c = campos();
    if (!c.active())
        abreCampos();
    // With ESQUERDA 10 and LARGURA 30 each panel is 90 wide, and the three left edges are 10, 10 +
    // 10 + 90 = 110 and 10 + 110 + 90 = 210.
    int esquerda = inteiro(e, "ESQUERDA");
    int larguraAnterior = 0;
    for (int k = 0; k < std::max(colunas, 1); ++k) {
        AmostraEtiqueta a;
        // Each further label stands at ESQUERDA beyond the previous label's right edge.
        const int left = k == 0 ? esquerda : esquerda + m_previa.last().painel.left() + larguraAnterior;
        a.painel = QRect(left, inteiro(e, "TOPO"), inteiro(e, "LARGURA") * 3, inteiro(e, "ALTURA"));
        larguraAnterior = a.painel.width();
        a.barra = QSize(inteiro(e, "BARRA_LARGURA") * 40, inteiro(e, "BARRA_ALTURA") * 5);
        a.codigoBarras = QString::fromLatin1(kCodigoBarrasAmostra);
        int n = 0;
        // The rows are read again from the first one for each label. The limit of 5 matches the
        // five rows of sample texts in textoAmostra().
        for (c.first(); !c.eof() && n < 5; c.next(), ++n) {
            ElementoAmostra el;
            el.barra = ehLinhaDeBarra(c);
            // The 0-based position is kept so that printing can return to the same field row with
            // setRecNo(linha + 1).
            el.linha = n;
            el.texto = el.barra ? a.codigoBarras : textoAmostra(k, n);
            el.posicao = QPoint(inteiro(c, "COLUNA") * 5, inteiro(c, "LINHA") * 5);
            el.tamanhoFonte = inteiro(c, "FONTES") * 5;
            a.elementos.append(el);
        }
        m_previa.append(a);
    }
}

// Loads the printer with the current layout's settings. It is deactivated before they change and
// activated only once all are set.
void ConfigEtiquetas::configuraImpressora()
{
    db::Query &e = etiqueta();
    devices::LabelPrinter &p = *m_impressora;
    p.Desativar();
    p.setDPI(devices::labelDpiFromName(campo(e, "DPI").asString()));
    p.setModelo(devices::labelLanguageFromName(campo(e, "MODELO").asString()));
    p.setBackFeed(devices::labelBackFeedFromName(campo(e, "BACKFEED").asString()));
    p.setPorta(campo(e, "PORTA").asString());
    p.setLimparMemoria(true);
    p.setTemperatura(15);
    p.setVelocidade(-1);
    p.setUnidade(devices::LabelUnit::etqMilimetros);
    p.Ativar();
}

// Prints the samples in m_previa, taking positions and fonts from the field rows again, because
// the preview holds scaled pixels while the printer works in millimetres.
void ConfigEtiquetas::btnImprimirClick()
{
    const QString resposta = ui::dialogs().inputBox(QStringLiteral("Informe o numero de cópias"), QStringLiteral("Quantidade"),
                                                    QStringLiteral("1"));
    // An answer that is not a number counts as one copy.
    const int copias = base::strToIntDef(resposta.trimmed(), 1);
    configuraImpressora();
    db::Query &e = etiqueta();
    db::Query &c = campos();
    devices::LabelPrinter &p = *m_impressora;
    // For these two languages the rows after the first pass FONTES as a number, with 2 when it is
    // null. The first row, and every row in the other languages, passes it as text.
    const bool numerica = p.Modelo() == devices::LabelLanguage::etqPpla || p.Modelo() == devices::LabelLanguage::etqPplb;
    const double largura = campo(e, "LARGURA").asFloat();
    for (int k = 0; k < m_previa.size(); ++k) {
        const AmostraEtiqueta &a = m_previa.at(k);
        // Labels stand side by side, one LARGURA apart: with LARGURA 30 the third label starts at
        // 60, so its field with COLUNA 2 prints at 62.
        const double offset = k * largura;
        // Points into the label's own element list and is used before the loop moves to the next
        // label. A label gets at most one bar code.
        const ElementoAmostra *barra = nullptr;
        // Texts first, then the bar code; each at the position of the row that shows it.
        for (const ElementoAmostra &el : a.elementos) {
            if (el.barra) {
                barra = &el;
                continue;
            }
            c.setRecNo(el.linha + 1);
            const double v = inteiro(c, "LINHA"), h = inteiro(c, "COLUNA") + offset;
            if (numerica && el.linha > 0) {
                const db::Field &f = campo(c, "FONTES");
                p.ImprimirTexto(devices::LabelOrientation::orNormal, f.isNull() ? 2 : int(f.asInteger()), 1, 1, v, h, el.texto);
            } else {
                p.ImprimirTexto(devices::LabelOrientation::orNormal, campo(c, "FONTES").asString(), 1, 1, v, h, el.texto);
            }
        }
        if (barra) {
            c.setRecNo(barra->linha + 1);
            p.ImprimirBarras(devices::LabelOrientation::orNormal, devices::LabelBarcode::barEAN13, inteiro(e, "BARRA_LARGURA"),
                             inteiro(e, "BARRA_FINA"), inteiro(c, "LINHA"), inteiro(c, "COLUNA") + offset, barra->texto,
                             inteiro(e, "BARRA_ALTURA"), true);
        }
    }
    // Sent once, after the elements of all the labels in the row were placed, so the copies repeat
    // the whole row.
    p.Imprimir(copias, 0);
    p.Desativar();
}

// "Digite a porta" is a prompt to type a name, not a port. An installed queue named ZEBRA is
// listed as "RAW:ZEBRA".
QStringList ConfigEtiquetas::portas(const QStringList &impressorasInstaladas, const QString &pastaDev)
{
    QStringList l{QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("COM1"), QStringLiteral("COM2"),
                  QStringLiteral("COM3"), QStringLiteral("\\\\localhost\\ZEBRA"), QStringLiteral("\\\\127.0.0.1\\ARGOX"),
                  QStringLiteral("Digite a porta")};
    l << os::serialPorts(pastaDev);
    l << QStringLiteral("LPT1") << QStringLiteral("LPT2") << QStringLiteral("LPT3") << QStringLiteral("/dev/ttyS0")
      << QStringLiteral("/dev/ttyS1") << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("/dev/ttyUSB1");
    for (const QString &i : impressorasInstaladas)
        l << QStringLiteral("RAW:") + i;
    return l;
}

// These texts are stored in MODELO and turned back into a printer language by
// labelLanguageFromName(), so the spelling must stay the one it reads.
QStringList ConfigEtiquetas::modelos()
{
    return {QStringLiteral("etqNenhum"), QStringLiteral("etqPpla"), QStringLiteral("etqPplb"), QStringLiteral("etqZPLII"),
            QStringLiteral("etqEpl2")};
}

// Stored in DPI and read back by labelDpiFromName() when the printer is set up.
QStringList ConfigEtiquetas::resolucoes()
{
    return {QStringLiteral("dpi203"), QStringLiteral("dpi300"), QStringLiteral("dpi600")};
}

// Stored in BACKFEED and read back by labelBackFeedFromName().
QStringList ConfigEtiquetas::backFeeds()
{
    return {QStringLiteral("bfNone"), QStringLiteral("bfOn"), QStringLiteral("bfOff")};
}

// The bar-code caption comes from the shared constant, so a row that takes it from this list is
// recognised by ehLinhaDeBarra().
QStringList ConfigEtiquetas::captionsCampos()
{
    QStringList l;
    for (const char *c : {"CÓDIGO", "DESCRIÇÃO", kCaptionBarra, "REFERÊNCIA", "PREÇO", "PREÇO ATACADO", "LOCALIZAÇÃO", "UNIDADE", "GRUPO"})
        l << QString::fromUtf8(c);
    return l;
}

// The text depends on the row's position, not on its caption. The table is indexed by row first,
// the reverse of the arguments: label 1, row 1 gives "MELANCIA". Positions outside the table give
// an empty text instead of reading past it.
QString ConfigEtiquetas::textoAmostra(int etiqueta, int linha)
{
    static const char *const kTextos[5][3] = {{"001", "002", "003"},
                                              {"BATATA", "MELANCIA", "BANANA"},
                                              {"05 UN", "10 UN", "10 UN"},
                                              {"R$ 10,00", "R$ 10,00", "R$ 10,00"},
                                              {"REF. 102030", "REF. 102030", "REF. 102030"}};
    if (linha < 0 || linha > 4 || etiqueta < 0 || etiqueta > 2)
        return {};
    return QString::fromUtf8(kTextos[linha][etiqueta]);
}

} // namespace core
