// Terminal settings: the rows of every computer, the speed check and the half-sheet rule on save,
// Esc offering the pending changes, and the company's SAT data version kept with them.
#include "core/Terminais.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Paths.h"
#include "platform/devices/Sat.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SerialPorts.h"
#include "platform/db/UnitOfWork.h"

namespace core {

namespace {

// Edits the per-computer rows of VENDAS_TERMINAIS and, beside them, the CFe version held in the
// company's configuration row. FormCreate opens the rows and places the cursor on this computer,
// and editaAtual keeps the current row in edit so that the controls can write to it. The version
// waits in versaoCFe until cxGravarClick posts both in one transaction, while cxSairClick either
// goes through that save or restores both. The static lists supply the choices, and some column
// values depend on their order.
QStringList lista(std::initializer_list<const char *> itens)
{
    QStringList l;
    for (const char *i : itens)
        l << QString::fromUtf8(i);
    return l;
}

// The TIPOFECHAMENTO value with which exibeMeiaFolha allows the half sheet; it is the position of
// "A4 - Padrão" in tiposFechamento.
const QString kA4Padrao = QStringLiteral("0");

} // namespace

const QStringList &TfrmTerminais::modelosImpressora()
{
    // Built on the first call and shared afterwards, as in the lists below, so callers may hold
    // the reference.
    static const QStringList l = lista({"TEXTO", "ELGIN", "EPSON", "BEMATECH", "DARUMA", "VOX", "DIEBOLD", "EPSONP2", "POSSTAR",
                                        "GPRINTER", "JIANG"});
    return l;
}

const QStringList &TfrmTerminais::tiposFechamento()
{
    static const QStringList l = lista({"A4 - Padrão", "A4 - Detalhado", "Bobina - Detalhado", "Bobina - Sintético"});
    return l;
}

const QStringList &TfrmTerminais::modelosBalanca()
{
    // BALANCA_MARCA stores the position in this list, so the order is part of the saved data:
    // inserting or removing an entry anywhere but at the end changes the model of terminals
    // already saved.
    static const QStringList l = lista(
        {"balNenhum",     "balFilizola",   "balToledo",      "balToledo2090",  "balToledo2180",           "balUrano",
         "balLucasTec",   "balMagna",      "balDigitron",    "balMagellan",    "balUranoPOP",             "balLider",
         "balRinnert",    "balMuller",     "balSaturno",     "balAFTS",        "balGenerica",             "balLibratek",
         "balMicheletti", "balAlfa",       "balToledo9091_8530_8540",          "balWeightechWT1000",      "balMarelCG62XL",
         "balWeightechWT3000_ABS",         "balToledo2090N", "balToledoBCS21", "balPrecision",            "balDigitron_UL",
         "balLibratekWT3000IR"});
    return l;
}

const QStringList &TfrmTerminais::velocidadesImpressora()
{
    static const QStringList l = lista({"75", "110", "134", "150", "300", "600", "1200", "1800", "2400", "4800", "7200", "9600", "14400",
                                        "19200", "38400", "57600", "115200", "128000"});
    return l;
}

const QStringList &TfrmTerminais::velocidadesBalanca()
{
    static const QStringList l =
        lista({"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600"});
    return l;
}

const QStringList &TfrmTerminais::paginasCodigo()
{
    static const QStringList l = lista({"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"});
    return l;
}

const QStringList &TfrmTerminais::tiposSat()
{
    static const QStringList l = lista({"satNenhum", "satDinamico_cdecl", "satDinamico_stdcall", "mfe_Integrador_XML"});
    return l;
}

const QStringList &TfrmTerminais::versoesCFe()
{
    static const QStringList l = lista({"0.07", "0.08", "0.09"});
    return l;
}

const QStringList &TfrmTerminais::tiposImpressora()
{
    static const QStringList l = lista({"Pedido A4", "ESC/POS", "Gráfico"});
    return l;
}

const QStringList &TfrmTerminais::codigosImpressora()
{
    static const QStringList l = lista({"1", "2", "3"});
    return l;
}

const QStringList &TfrmTerminais::tiposOperacao()
{
    // The blank at the end of "NFCe - Transmitir " belongs to the text, so an exact comparison
    // must include it.
    static const QStringList l =
        lista({"Modo Híbrido", "NFCe - Contingência", "NFCe - Transmitir ", "Pedido Não Fiscal", "ECF Fiscal - Finalizar"});
    return l;
}

const QStringList &TfrmTerminais::codigosOperacao()
{
    // Has one code for each entry of tiposOperacao, in the same order, starting with an empty code
    // for "Modo Híbrido"; change the two lists together.
    static const QStringList l = lista({"", "O", "N", "P", "F"});
    return l;
}

const QStringList &TfrmTerminais::stopBits()
{
    static const QStringList l = lista({"s1", "s1,5", "s2"});
    return l;
}

const QStringList &TfrmTerminais::paridades()
{
    static const QStringList l = lista({"none", "odd", "even", "mark", "space"});
    return l;
}

const QStringList &TfrmTerminais::handshakes()
{
    static const QStringList l = lista({"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"});
    return l;
}

const QStringList &TfrmTerminais::gerenciadoresTef()
{
    // The first two entries end in a blank, which an exact search for them must include.
    static const QStringList l = lista({"Nenhum ", "TefDial ", "TefDisc", "HiperTef", "CliSiTef", "TefGpu", "VeSPague", "Banese", "TefAuttar",
                                        "GoodCard", "FoxWin", "CliDTEF", "Petrocard", "CrediShop", "TicketCar", "ConvCard", "Cappta", "PayGo"});
    return l;
}

const QStringList &TfrmTerminais::dataBits()
{
    static const QStringList l = lista({"5", "6", "7", "8"});
    return l;
}

QStringList TfrmTerminais::portasBalanca()
{
    // COM1 to COM10 are the first ten serial lines; the column holds ten characters.
    QStringList l;
    // Counts from 0, so COM1 is /dev/ttyS0 and COM10 is /dev/ttyS9, which is exactly ten
    // characters; an eleventh line would need eleven.
    for (int i = 0; i < 10; ++i)
        l << QStringLiteral("/dev/ttyS%1").arg(i);
    return l;
}

// Puts the detected serial ports first, then the printers marked with the RAW: prefix, then four
// fixed ports that can be chosen even when not detected.
QStringList TfrmTerminais::portasImpressora(const QStringList &seriais, const QStringList &impressoras)
{
    QStringList l = seriais;
    for (const QString &p : impressoras)
        l << QStringLiteral("RAW:") + p;
    // A fixed port already among the detected ones is skipped, so /dev/ttyUSB0 is not listed
    // twice.
    for (const char *fixa : {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1"})
        if (!l.contains(QString::fromLatin1(fixa)))
            l << QString::fromLatin1(fixa);
    return l;
}

TfrmTerminais::TfrmTerminais(TDados &dados) : m_dados(dados), m_terminal(dados.Conexao)
{
    m_terminal.setSql(QStringLiteral("select * from VENDAS_TERMINAIS order by NOME"));
    m_terminal.onNewRecord = [](db::Dataset &d) { campo(d, "TIPOIMPRESSORA").setAsString(QStringLiteral("1")); };
}

// Gives an empty text when the configuration is closed or has no row, so comparisons with
// versaoCFe work without a check of their own.
QString TfrmTerminais::versaoGravada()
{
    db::Query &p = m_dados.qryConfig;
    return p.active() && !p.isEmpty() ? campo(p, "CFE_VERSAO").asString().trimmed() : QString();
}

void TfrmTerminais::FormCreate()
{
    reabre(m_terminal);
    m_terminal.locate(QStringLiteral("NOME"), TDados::Getcomputer());
    versaoCFe = versaoGravada();
}

// Does nothing on an empty table or a row already in edit, so the methods that write a column can
// call it each time.
void TfrmTerminais::editaAtual()
{
    if (!m_terminal.isEmpty() && !editando(m_terminal))
        m_terminal.edit();
}

void TfrmTerminais::FormShow()
{
    editaAtual();
}

QStringList TfrmTerminais::nomes() const
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select NOME from VENDAS_TERMINAIS order by NOME"));
    q.open();
    QStringList l;
    for (; !q.eof(); q.next())
        l << campo(q, "NOME").asString();
    return l;
}

// Posts the row being left before the cursor moves, so its changes are kept. A later cancel in
// cxSairClick therefore reaches only the row then current.
void TfrmTerminais::seleciona(const QString &nome)
{
    if (editando(m_terminal))
        m_terminal.post();
    m_terminal.locate(QStringLiteral("NOME"), nome);
    editaAtual();
}

bool TfrmTerminais::exibeMeiaFolha()
{
    return campo(m_terminal, "TIPOFECHAMENTO").asString().trimmed() == kA4Padrao;
}

// Stores the position as text: "balToledo" becomes "2". A name outside the list clears the column.
void TfrmTerminais::setModeloBalanca(const QString &modelo)
{
    const qsizetype posicao = modelosBalanca().indexOf(modelo);
    editaAtual();
    campo(m_terminal, "BALANCA_MARCA").setAsString(posicao < 0 ? QString() : QString::number(posicao));
}

QString TfrmTerminais::modeloBalanca()
{
    bool ok = false;
    const int posicao = campo(m_terminal, "BALANCA_MARCA").asString().trimmed().toInt(&ok);
    // A number beyond the list also gives an empty text, because value() returns a default for a
    // bad index.
    return ok ? modelosBalanca().value(posicao) : QString();
}

// Writes only when the version differs from the stored one and a configuration row exists. It does
// not commit; cxGravarClick does that.
void TfrmTerminais::gravaVersao()
{
    db::Query &p = m_dados.qryConfig;
    if (versaoCFe == versaoGravada() || !p.active() || p.isEmpty())
        return;
    const bool jaEditando = editando(p);
    if (!jaEditando)
        p.edit();
    campo(p, "CFE_VERSAO").setAsString(versaoCFe);
    // A row another screen holds in edit keeps its edit: that screen posts it.
    if (!jaEditando)
        p.post();
}

// Returns false with nothing posted when the print speed is blank, which also keeps the screen
// open when the save was started from cxSairClick.
bool TfrmTerminais::cxGravarClick()
{
    if (campo(m_terminal, "VELOCIDADE").isNull() || campo(m_terminal, "VELOCIDADE").asString().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Selecione o campo velocidade de impressão!"));
        return false;
    }
    // Half sheet belongs only to the standard A4 closing, so a value left from an earlier choice
    // is reset before the post.
    if (editando(m_terminal) && !exibeMeiaFolha())
        campo(m_terminal, "MEIAFOLHA").setAsString(QStringLiteral("N"));
    {
        // Terminal row and version share one commit, so a failure in the second post does not
        // leave the first committed alone.
        db::Transaction t(m_dados.Conexao);
        if (editando(m_terminal))
            m_terminal.post();
        gravaVersao();
        t.commit();
    }
    ui::dialogs().information(QStringLiteral("Dados gravados com sucesso! Reinicie o sistema para aplicar as configurações."));
    return true;
}

bool TfrmTerminais::cxExcluirClick()
{
    if (m_terminal.isEmpty() || !ui::dialogs().question(QStringLiteral("Deseja realmente excluir terminal?"), QStringLiteral("Confirmação")))
        return false;
    // The row is normally in edit because of editaAtual, so that edit is dropped before the
    // delete.
    if (editando(m_terminal))
        m_terminal.cancel();
    db::unitOfWork(m_dados.Conexao, [&] { m_terminal.deleteRecord(); });
    // The cursor now stands on another row, or on none, and the controls need it in edit.
    editaAtual();
    return true;
}

// Being in edit proves nothing here, since showing a row already puts it in that state; only
// modified() tells a real change.
bool TfrmTerminais::pendente()
{
    return (editando(m_terminal) && m_terminal.modified()) || versaoCFe != versaoGravada();
}

bool TfrmTerminais::cxSairClick()
{
    // The result of the save is passed on, so a refused save keeps the screen open with the
    // changes intact.
    if (pendente() && ui::dialogs().question(QStringLiteral("Deseja gravar as alterações?"), QStringLiteral("Confirmação")))
        return cxGravarClick();
    if (editando(m_terminal))
        m_terminal.cancel();
    versaoCFe = versaoGravada();
    return true;
}

void TfrmTerminais::btnImpressoraClick()
{
    const QString impressora = ui::dialogs().choosePrinter(campo(m_terminal, "IMPRESSORA_FORTESREPORT").asString());
    if (impressora.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Nenhuma impressora foi selecionada."));
        return;
    }
    // Put in edit only after a printer was chosen, so giving up leaves the row as it was.
    editaAtual();
    campo(m_terminal, "IMPRESSORA_FORTESREPORT").setAsString(impressora);
}

void TfrmTerminais::btnSatClick()
{
    const QString arquivo = ui::dialogs().openFile(QStringLiteral("Selecione DLL"), QStringLiteral("DLL|*.so;*.DLL"), base::programFolder());
    if (arquivo.isEmpty())
        return;
    editaAtual();
    campo(m_terminal, "CAMINHO_SAT_DLL").setAsString(arquivo);
}

void TfrmTerminais::Button1Click(const std::function<devices::Sat &()> &configuraSat)
{
    try {
        // Obtained inside the try, so a base::Error raised while configuring is shown in the same
        // way as one from the initialisation.
        devices::Sat &sat = configuraSat();
        sat.Inicializar();
        if (sat.Inicializado()) {
            ui::dialogs().information(QStringLiteral("SAT/MFE Inicializado"));
            return;
        }
        sat.ArqLOG = QStringLiteral("SatMFE_log.TXT");
        ui::dialogs().information(QStringLiteral("SAT/MFE não Inicializado. Motivo: \r\n") + sat.Resposta().textoCompleto);
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Erro ao tentar inicializar o SAT/MFE: \r\n") + e.message());
    }
}

// A bare name is placed in the program folder, while anything containing a slash is returned
// unchanged, even a relative path such as logs/tef.txt. Blank stays blank, so no folder is
// mistaken for a log file.
QString TfrmTerminais::arquivoLogTef()
{
    const QString nome = campo(m_terminal, "TEF_LOG").asString().trimmed();
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')))
        return nome;
    return base::pathJoin(base::programFolder(), nome);
}

} // namespace core
