// The TEF client over the dial-up managers' file exchange.
#include "platform/devices/Tef.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/devices/ArquivoLog.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>

namespace devices {

namespace {

// The exchange files: the request is written under a temporary name and renamed, so the
// manager never reads half of it; the status file says the manager took it.
const QString kRequisicao = QStringLiteral("IntPos.001");
// The request is written under this name in the request folder itself, so the rename that
// publishes it stays within one folder.
const QString kTemporario = QStringLiteral("IntPos.tmp");
const QString kStatus = QStringLiteral("IntPos.Sts");
// Pause between two looks at a file the manager has yet to write, in milliseconds.
constexpr int kIntervaloMs = 50;

// Standard folder of each file-exchange manager; an empty name: the manager needs a maker's library.
QString nomePasta(TefGerenciador g)
{
    // Only managers that work through exchanged files have a case. Everything else, gpNenhum
    // included, gets an empty name, which Inicializar and pastaPadrao take as not usable here.
    switch (g) {
    case TefGerenciador::gpTefDial: return QStringLiteral("tef_dial");
    case TefGerenciador::gpTefDisc: return QStringLiteral("tef_disc");
    case TefGerenciador::gpHiperTef: return QStringLiteral("hipertef");
    case TefGerenciador::gpTefGpu: return QStringLiteral("tefgpu");
    case TefGerenciador::gpBanese: return QStringLiteral("tef_banese");
    case TefGerenciador::gpGoodCard: return QStringLiteral("goodcard");
    case TefGerenciador::gpFoxWin: return QStringLiteral("foxwin");
    case TefGerenciador::gpPetrocard: return QStringLiteral("petrocard");
    case TefGerenciador::gpCrediShop: return QStringLiteral("credishop");
    case TefGerenciador::gpTicketCar: return QStringLiteral("ticketcar");
    case TefGerenciador::gpConvCard: return QStringLiteral("convcard");
    case TefGerenciador::gpPayGo: return QStringLiteral("paygo");
    default: return {};
    }
}

// Inicializar indexes this table with the integer value of TefGerenciador, so the order must
// follow the enum exactly. A new manager needs its name at the matching place.
const char *const kNomes[] = {
    "Nenhum", "TefDial", "TefDisc", "HiperTef", "CliSiTef", "TefGpu", "VeSPague", "Banese",
    "TefAuttar", "GoodCard", "FoxWin", "CliDTEF", "Petrocard", "CrediShop", "TicketCar",
    "ConvCard", "Cappta", "PayGo", "PayGoWeb", "CliSiTefModular", "TefDirecao",
    "TefDialScopeGetcard", "TefElgin",
};

// Field 003 carries the amount as a whole number of cents without a separator: 12.34 is written as
// "1234".
QString centavos(base::Currency valor)
{
    return QString::number(valor.toScaled(-2));
}

// Takes off one surrounding pair of quotes and keeps the spaces inside it, which hold a voucher
// line's layout. The size check leaves a lone quote as it is, since one character cannot be both
// ends of a pair.
QString semAspas(QString texto)
{
    if (texto.size() >= 2 && texto.startsWith(u'"') && texto.endsWith(u'"'))
        texto = texto.mid(1, texto.size() - 2);
    return texto;
}

} // namespace

// Builds the answer from numbered fields. A missing field reads as an empty text and so as 0 in
// the numeric members; a missing status is therefore not an approval. indiceECF is not in the
// file, so the caller must set it.
TefResposta TefResposta::de(const TefArquivo &a)
{
    TefResposta r;
    r.header = a.ler(0);
    r.id = a.ler(1).toInt();
    r.documento = a.ler(2);
    // Cents back to an amount: "1050" becomes 10.50.
    r.valor = base::Currency::fromScaled(a.ler(3).toLongLong(), -2);
    // aprovada() compares with exactly "0", so blanks around the status would turn an approval
    // into a refusal.
    r.status = a.ler(9).trimmed();
    r.rede = a.ler(10);
    r.nsu = a.ler(12);
    r.autorizacao = a.ler(13);
    r.finalizacao = a.ler(27);
    // The count is the manager's word; only the lines its file holds are read (a damaged count
    // of 999990104 filled the memory with empty lines before the transaction was confirmed).
    const int linhas = std::min(a.ler(28).toInt(), a.ultimaSequencia(29));
    // Voucher lines are numbered from 1. With 028-000 = 5 but 029-003 as the last line present,
    // three lines are read; a gap in between gives an empty line.
    for (int i = 1; i <= linhas; ++i)
        r.comprovante << semAspas(a.ler(29, i));
    r.mensagemOperador = a.ler(30);
    r.parcelas = a.ler(18).toInt();
    r.cartao = a.ler(740);
    r.portador = a.ler(741);
    r.validade = a.ler(742);
    r.cnpjCredenciadora = a.ler(600);
    r.operacao = a.ler(730);
    r.tipoCartao = a.ler(731);
    r.financiamento = a.ler(732);
    return r;
}

// Counts leading digits up to six and answers only when all six are there: "123456******7890"
// gives "123456", while "1234********7890" stops at four and gives an empty text.
QString TefResposta::bin() const
{
    const QString digitos = cartao.trimmed();
    qsizetype n = 0;
    while (n < digitos.size() && n < 6 && digitos.at(n).isDigit())
        ++n;
    return n == 6 ? digitos.left(6) : QString();
}

// Gives the last four characters only when all of them are digits, so a number masked to its end,
// such as "123456**********", yields an empty text and not asterisks.
QString TefResposta::ultimosQuatroDigitos() const
{
    const QString digitos = cartao.trimmed();
    if (digitos.size() < 4)
        return {};
    const QString fim = digitos.right(4);
    for (const QChar c : fim)
        if (!c.isDigit())
            return {};
    return fim;
}

// For gpTefDial this gives /opt/tef_dial/req, or /opt/tef_dial/resp for the answers. It is empty
// for a manager without a standard folder.
QString Tef::pastaPadrao(TefGerenciador gerenciador, bool resposta)
{
    const QString nome = nomePasta(gerenciador);
    if (nome.isEmpty())
        return {};
    return QStringLiteral("/opt/%1/%2").arg(nome, resposta ? QStringLiteral("resp") : QStringLiteral("req"));
}

// Runs in a fixed order: refuse what cannot work, settle the folders, prove with an ATV request
// that the manager is running, then deal with leftovers. CRT, CHQ and ADM throw until a manager
// has been selected here.
void Tef::Inicializar(TefGerenciador gerenciador)
{
    const QString nome = QString::fromLatin1(kNomes[int(gerenciador)]);
    if (gerenciador == TefGerenciador::gpNenhum)
        throw base::Error(QStringLiteral("Nenhum gerenciador TEF selecionado."));
    if (nomePasta(gerenciador).isEmpty())
        throw base::Error(QStringLiteral("O gerenciador TEF %1 precisa de uma biblioteca do fabricante que não existe no Linux.")
                              .arg(nome));
    m_gerenciador = gerenciador;
    // A folder the program set beforehand is kept; only an empty one gets the standard path.
    if (PastaRequisicao.isEmpty())
        PastaRequisicao = pastaPadrao(gerenciador, false);
    if (PastaResposta.isEmpty())
        PastaResposta = pastaPadrao(gerenciador, true);
    log(QStringLiteral("Inicializar: %1, requisições em %2, respostas em %3").arg(nome, PastaRequisicao, PastaResposta));
    // ATV carries no fields of its own and has no answer file to wait for: the status file alone
    // shows that the manager is alive.
    if (!envia(QStringLiteral("ATV"), TefArquivo(), novoId())) {
        // Back to none, so that transacao and ADM refuse to run against a manager that did not
        // answer.
        m_gerenciador = TefGerenciador::gpNenhum;
        throw base::Error(QStringLiteral("Gerenciador TEF %1 não está ativo.").arg(nome));
    }
    // Must come after the ATV check, because each leftover is sent back with a request that needs
    // a running manager.
    recuperaPendentes();
}

// The name is tied to the transaction's id, so confirma can find the file again from the answer
// alone. recuperaPendentes lists files by the same pattern; change both together.
QString Tef::arquivoBackup(int id) const
{
    return base::pathJoin(PastaBackup, QStringLiteral("pendente-%1.tef").arg(id));
}

void Tef::recuperaPendentes()
{
    // An empty path would make QDir look in the current working directory.
    if (PastaBackup.trimmed().isEmpty())
        return;
    const QDir pasta(PastaBackup);
    for (const QString &nome : pasta.entryList({QStringLiteral("pendente-*.tef")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The file holds the manager's answer in the exchange format, so it is parsed like a fresh
        // one. The payment index is not in it and stays empty, which does no harm here: sending a
        // transaction back uses only its network, NSU, finalisation and id.
        const TefResposta r = TefResposta::de(TefArquivo::interpretar(f.readAll()));
        log(QStringLiteral("Transação pendente de outra execução: %1 NSU: %2").arg(r.header, r.nsu));
        m_pendentes.append(r);
    }
    // The recovered transactions are now in the pending list like those of this run, and the usual
    // path sends them back and removes their files.
    CancelarTransacoesPendentes();
}

int Tef::novoId()
{
    // Ids must differ from the previous request's, or the manager takes an old status for new.
    int id = base::Clock::randomInt(1, 999999);
    // Moves on to the next id and wraps at the top, staying within 1 to 999999: 41 becomes 42, and
    // 999999 becomes 1.
    if (id == m_ultimoId)
        id = id % 999999 + 1;
    m_ultimoId = id;
    return id;
}

void Tef::log(const QString &linha) const
{
    if (eventos.GravarLog)
        eventos.GravarLog(linha);
    gravaLog(ArqLOG, linha);
}

// The text is logged even when no event is bound. The event's answer is not used, so this suits
// notices and not questions.
void Tef::mensagem(TefOperacaoMensagem operacao, const QString &texto)
{
    log(QStringLiteral("Mensagem: ") + texto);
    if (eventos.ExibeMsg)
        eventos.ExibeMsg(operacao, texto);
}

// Writes one request and waits up to EsperaSTS seconds for the status file with the same id. False
// means that the manager did not take it; a request that cannot be written throws. The fields are
// added to a by-value copy, so the caller's object stays unchanged.
bool Tef::envia(const QString &header, TefArquivo requisicao, int id)
{
    requisicao.gravar(0, header);
    requisicao.gravar(1, QString::number(id));
    if (!Identificacao.NomeAplicacao.isEmpty())
        requisicao.gravar(701, (Identificacao.NomeAplicacao + u' ' + Identificacao.VersaoAplicacao).trimmed());
    if (!Identificacao.SoftwareHouse.isEmpty())
        requisicao.gravar(716, Identificacao.SoftwareHouse);
    // Runs after the standard fields are set, so the program can add to them or replace them. It
    // must leave field 001 alone: the wait below looks for the id passed in, not for the one in
    // the file.
    if (eventos.AntesFinalizarRequisicao)
        eventos.AntesFinalizarRequisicao(header, id, requisicao);
    log(QStringLiteral("Requisição %1 ID: %2").arg(header).arg(id));

    const QDir pasta(PastaRequisicao);
    QDir().mkpath(PastaRequisicao);
    // Clears the status of an earlier request before the new one becomes visible to the manager.
    QFile::remove(QDir(PastaResposta).filePath(kStatus));
    QFile temporario(pasta.filePath(kTemporario));
    if (!temporario.open(QIODevice::WriteOnly | QIODevice::Truncate) || temporario.write(requisicao.conteudo()) < 0)
        throw base::Error(QStringLiteral("Não foi possível gravar a requisição TEF em %1: %2")
                              .arg(PastaRequisicao, temporario.errorString()));
    // Closing flushes the buffered text, so the file is complete on disk before it gets its final
    // name.
    temporario.close();
    // QFile::rename does not replace an existing file, so a request left there would make it fail.
    QFile::remove(pasta.filePath(kRequisicao));
    if (!QFile::rename(temporario.fileName(), pasta.filePath(kRequisicao)))
        throw base::Error(QStringLiteral("Não foi possível gravar a requisição TEF em %1").arg(PastaRequisicao));

    if (aguardaArquivo(kStatus, id, EsperaSTS))
        return true;
    // Nobody took it: leave nothing behind that the manager could act on when it starts.
    QFile::remove(pasta.filePath(kRequisicao));
    log(QStringLiteral("Gerenciador não respondeu a %1 ID: %2").arg(header).arg(id));
    return false;
}

// Polls the answer folder until a complete file with this id appears. The file is looked at before
// the clock, so there is at least one read whatever the limit. With segundos at 0 or below there
// is no time limit.
std::optional<TefArquivo> Tef::aguardaArquivo(const QString &nome, int id, int segundos, bool *interrompido)
{
    const QString caminho = QDir(PastaResposta).filePath(nome);
    const QDateTime limite = base::Clock::now().addSecs(segundos);
    // Neither -1 (no limit) nor a number of seconds left, so the first pass differs from it and
    // reports to the event.
    int anterior = -2;
    for (;;) {
        QFile arquivo(caminho);
        if (arquivo.open(QIODevice::ReadOnly)) {
            bool completo = false;
            const TefArquivo lido = TefArquivo::interpretar(arquivo.readAll(), &completo);
            arquivo.close();
            // Another id is an old answer left behind: it is not this request's.
            if (completo && lido.ler(1).toInt() == id) {
                // The file is used up once read, so a later wait does not meet it again.
                arquivo.remove();
                return lido;
            }
            // Only a complete file is discarded. One without its end field may still be in the
            // middle of being written, so it stays and is read again on the next pass.
            if (completo)
                arquivo.remove();
        }
        // Counts whole seconds, so 0 still waits and only a negative value ends the loop.
        const int restantes = segundos > 0 ? int(base::Clock::now().secsTo(limite)) : -1;
        if (segundos > 0 && restantes < 0)
            return std::nullopt;
        bool interromper = false;
        if (eventos.AguardaResp && restantes != anterior)
            eventos.AguardaResp(nome, restantes, interromper);
        anterior = restantes;
        if (interromper) {
            // Set only on an interruption and left untouched on a timeout, so the caller must
            // start it at false.
            if (interrompido)
                *interrompido = true;
            log(QStringLiteral("Espera de %1 interrompida pelo operador").arg(nome));
            return std::nullopt;
        }
        QThread::msleep(kIntervaloMs);
    }
}

// Common path of CRT and CHQ. Misuse throws before anything is sent; a silent manager, a wait
// without an answer or a refusal shows a message and returns false. An approval is saved, joins
// the pending list and returns true, but is neither printed nor confirmed here.
bool Tef::transacao(const QString &header, base::Currency valor, const QString &indiceECF, const QString &documento)
{
    if (m_gerenciador == TefGerenciador::gpNenhum)
        throw base::Error(QStringLiteral("TEF não inicializado."));
    if (!m_pendentes.isEmpty() && !MultiplosCartoes)
        throw base::Error(QStringLiteral("Múltiplos cartões não habilitado. Finalize a transação pendente antes de outra."));
    // Counts the transactions already pending: with a maximum of 2, the third is refused.
    if (NumeroMaximoCartoes > 0 && m_pendentes.size() >= NumeroMaximoCartoes)
        throw base::Error(QStringLiteral("Número máximo de cartões (%1) atingido.").arg(NumeroMaximoCartoes));
    if (valor <= base::Currency())
        throw base::Error(QStringLiteral("Valor da transação TEF inválido."));

    TefArquivo requisicao;
    requisicao.gravar(2, documento);
    requisicao.gravar(3, centavos(valor));
    requisicao.gravar(4, QStringLiteral("0")); // real
    const int id = novoId();
    if (!envia(header, requisicao, id)) {
        mensagem(TefOperacaoMensagem::opmOK, QStringLiteral("Gerenciador TEF não está ativo."));
        return false;
    }
    if (eventos.BloqueiaMouseTeclado)
        eventos.BloqueiaMouseTeclado(true);
    bool interrompido = false;
    // The answer has the same file name as the request but lies in PastaResposta. The status file
    // already seen only said that the request was taken.
    const std::optional<TefArquivo> arquivo = aguardaArquivo(kRequisicao, id, TempoMaximoResposta, &interrompido);
    // Released before the branches below, which may show a message the operator has to
    // acknowledge.
    if (eventos.BloqueiaMouseTeclado)
        eventos.BloqueiaMouseTeclado(false);
    if (!arquivo) {
        // An answer that comes later has this request's id and is never taken for another's;
        // left unconfirmed, the manager undoes it.
        mensagem(TefOperacaoMensagem::opmOK, interrompido
                     ? QStringLiteral("Espera pela resposta do gerenciador TEF interrompida pelo operador.")
                     : QStringLiteral("Tempo de espera esgotado aguardando a resposta do gerenciador TEF."));
        return false;
    }
    TefResposta resposta = TefResposta::de(*arquivo);
    resposta.indiceECF = indiceECF;
    log(QStringLiteral("Resposta %1 ID: %2 Status: %3 Rede: %4 NSU: %5")
            .arg(resposta.header).arg(resposta.id).arg(resposta.status, resposta.rede, resposta.nsu));
    if (!resposta.aprovada()) {
        mensagem(TefOperacaoMensagem::opmOK, resposta.mensagemOperador.isEmpty() ? QStringLiteral("Transação não aprovada.")
                                                                                 : resposta.mensagemOperador);
        return false;
    }
    // Saved before the list and the messages, while the operator may still be kept waiting. The
    // whole answer is stored, not just the parsed members, so that recuperaPendentes can read it
    // back with the same parser.
    if (!PastaBackup.trimmed().isEmpty()) {
        QDir().mkpath(PastaBackup);
        base::writeFileAtomically(arquivoBackup(resposta.id), arquivo->conteudo());
    }
    m_pendentes.append(resposta);
    if (!resposta.mensagemOperador.isEmpty())
        mensagem(TefOperacaoMensagem::opmExibirMsgOperador, resposta.mensagemOperador);
    return true;
}

bool Tef::CRT(base::Currency valor, const QString &indiceECF, const QString &documento)
{
    return transacao(QStringLiteral("CRT"), valor, indiceECF, documento);
}

bool Tef::CHQ(base::Currency valor, const QString &indiceECF, const QString &documento)
{
    return transacao(QStringLiteral("CHQ"), valor, indiceECF, documento);
}

// Opens the report, prints two copies and closes it, stopping with false at the first command that
// does not answer 1. An empty voucher or an unbound event counts as done, so a program without a
// fiscal printer still gets true.
bool Tef::imprime(const TefResposta &r)
{
    if (r.comprovante.isEmpty())
        return true;
    // Only an administrative answer goes to a management report; payments are linked to their
    // fiscal document by number, payment index and amount.
    const bool gerencial = r.header == QLatin1String("ADM");
    const TefTipoRelatorio tipo = gerencial ? TefTipoRelatorio::trGerencial : TefTipoRelatorio::trVinculado;
    auto feito = [](int resultado) { return resultado == 1; };
    if (gerencial) {
        if (eventos.ComandaECF && !feito(eventos.ComandaECF(TefOperacaoECF::opeAbreGerencial)))
            return false;
    } else if (eventos.ComandaECFAbreVinculado
               && !feito(eventos.ComandaECFAbreVinculado(r.documento, r.indiceECF, r.valor))) {
        return false;
    }
    for (int via = 1; via <= 2; ++via) {
        // Asks the operator to tear off the first copy before the second, with the same lines, is
        // printed.
        if (via == 2)
            mensagem(TefOperacaoMensagem::opmDestaqueVia, QStringLiteral("Destaque a 1ª Via"));
        if (eventos.ComandaECFImprimeVia && !feito(eventos.ComandaECFImprimeVia(tipo, via, r.comprovante)))
            return false;
    }
    const TefOperacaoECF fecha = gerencial ? TefOperacaoECF::opeFechaGerencial : TefOperacaoECF::opeFechaVinculado;
    return !eventos.ComandaECF || feito(eventos.ComandaECF(fecha));
}

// Sends CNF or NCN with the network, NSU and finalisation of the manager's own answer, which
// identify the transaction. Only the status file is awaited. Throws when the manager does not take
// the request.
void Tef::confirma(const TefResposta &r, bool confirmar)
{
    TefArquivo requisicao;
    requisicao.gravar(10, r.rede);
    requisicao.gravar(12, r.nsu);
    requisicao.gravar(27, r.finalizacao);
    const QString header = confirmar ? QStringLiteral("CNF") : QStringLiteral("NCN");
    if (!envia(header, requisicao, novoId()))
        throw base::Error(QStringLiteral("Gerenciador TEF não respondeu à %1 da transação NSU %2.")
                              .arg(confirmar ? QStringLiteral("confirmação") : QStringLiteral("não confirmação"), r.nsu));
    // Reached only when the manager took the request. After a throw the file remains, and the next
    // Inicializar finds it. For an ADM answer there is no such file and the removal does nothing.
    if (!PastaBackup.trimmed().isEmpty())
        QFile::remove(arquivoBackup(r.id));
}

// Works in two passes: every voucher is printed before the first confirmation goes out, so a
// printing failure can still undo the whole group.
bool Tef::ImprimirTransacoesPendentes()
{
    for (const TefResposta &r : std::as_const(m_pendentes)) {
        if (!imprime(r)) {
            log(QStringLiteral("Falha na impressão do comprovante NSU: ") + r.nsu);
            // This empties the list the loop is walking through, so r must not be used afterwards
            // and the loop has to be left at once.
            CancelarTransacoesPendentes();
            return false;
        }
    }
    for (const TefResposta &r : std::as_const(m_pendentes))
        confirma(r, true);
    // Copied and cleared before the event, so a handler that starts another transaction finds
    // nothing pending, yet still receives what was confirmed.
    const QList<TefResposta> confirmadas = m_pendentes;
    m_pendentes.clear();
    if (eventos.DepoisConfirmarTransacoes && !confirmadas.isEmpty())
        eventos.DepoisConfirmarTransacoes(confirmadas);
    return true;
}

void Tef::CancelarTransacoesPendentes()
{
    // The loop runs over a copy because the member list is emptied first.
    const QList<TefResposta> pendentes = m_pendentes;
    m_pendentes.clear();
    for (const TefResposta &r : pendentes) {
        confirma(r, false);
        mensagem(TefOperacaoMensagem::opmOK, QStringLiteral("Cancelada a Transação TEF\nRede: %1\nNSU: %2\nValor: %3")
                                                 .arg(r.rede, r.nsu, base::formatFloat(QStringLiteral("###,###,##0.00"), r.valor)));
    }
}

// Unlike CRT and CHQ, this never touches the pending list: the answer is printed and confirmed, or
// sent back, before returning.
bool Tef::ADM()
{
    if (m_gerenciador == TefGerenciador::gpNenhum)
        throw base::Error(QStringLiteral("TEF não inicializado."));
    const int id = novoId();
    if (!envia(QStringLiteral("ADM"), TefArquivo(), id)) {
        mensagem(TefOperacaoMensagem::opmOK, QStringLiteral("Gerenciador TEF não está ativo."));
        return false;
    }
    const std::optional<TefArquivo> arquivo = aguardaArquivo(kRequisicao, id, TempoMaximoResposta);
    if (!arquivo)
        return false;
    const TefResposta r = TefResposta::de(*arquivo);
    // Shown before the approval check, so the operator also reads the reason for a refusal.
    if (!r.mensagemOperador.isEmpty())
        mensagem(TefOperacaoMensagem::opmOK, r.mensagemOperador);
    if (!r.aprovada())
        return false;
    if (!imprime(r)) {
        confirma(r, false);
        return false;
    }
    // An answer with neither finalisation nor voucher leaves nothing to confirm, so no CNF is
    // sent.
    if (!r.finalizacao.isEmpty() || !r.comprovante.isEmpty())
        confirma(r, true);
    return true;
}

} // namespace devices
