// The dial-up TEF manager simulator.
#include "support/SimuladorTef.h"

#include <QDir>
#include <QFile>

#include <chrono>

namespace testsupport {

namespace {

// Fields as the managers write them: "NNN-NNN = value" lines in the Windows code page, CR LF,
// field 999-999 last (what tells the reader the file is whole).
QByteArray escreve(const CamposTef &campos)
{
    // The map iterates in key order, so 000-000 comes out ahead of the other fields whatever the
    // order of insertion.
    QByteArray texto;
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        texto += (it.key() + QStringLiteral(" = ") + it.value()).toLatin1() + "\r\n";
    return texto + "999-999 = 0\r\n";
}

// Splits each line at its first '=', so a value may itself contain that sign. Trimming removes the
// blanks around it and the CR left by the split at LF: "003-000 = 1050" gives key 003-000 and
// value 1050. A repeated key keeps its last value, and 999-999 only sets `completo` without
// entering the map.
CamposTef le(const QByteArray &bytes, bool &completo)
{
    CamposTef campos;
    completo = false;
    for (const QByteArray &linha : bytes.split('\n')) {
        const qsizetype igual = linha.indexOf('=');
        if (igual < 0)
            continue;
        const QString chave = QString::fromLatin1(linha.left(igual)).trimmed();
        if (chave == QLatin1String("999-999"))
            completo = true;
        else
            campos[chave] = QString::fromLatin1(linha.mid(igual + 1)).trimmed();
    }
    return campos;
}

} // namespace

SimuladorTef::SimuladorTef(const QString &pastaRequisicao, const QString &pastaResposta, bool ativo)
    : m_requisicao(pastaRequisicao)
    , m_resposta(pastaResposta)
    , m_ativo(ativo)
{
    // Both folders must exist before the thread starts, since it polls one and writes to the
    // other.
    QDir().mkpath(m_requisicao);
    QDir().mkpath(m_resposta);
    m_thread = std::thread([this] { executa(); });
}

SimuladorTef::~SimuladorTef()
{
    {
        // The flag changes under the mutex so that the waiting thread cannot miss it between its
        // check and its sleep. The block ends before join, because the thread must take the mutex
        // again to leave its wait; holding it here would deadlock.
        std::lock_guard lock(m_mutex);
        m_fim = true;
    }
    m_parar.notify_all();
    m_thread.join();
}

void SimuladorTef::roteiro(std::initializer_list<Roteiro> passos)
{
    // Replaces any steps still left over. The worker holds this mutex while it serves a request,
    // so a new script never takes effect halfway through one.
    std::lock_guard lock(m_mutex);
    m_roteiro.assign(passos.begin(), passos.end());
}

QList<CamposTef> SimuladorTef::requisicoes() const
{
    std::lock_guard lock(m_mutex);
    return m_requisicoes;
}

QStringList SimuladorTef::headers() const
{
    // Takes no lock itself: requisicoes() locks and returns a copy, and std::mutex cannot be
    // locked twice by the same thread.
    QStringList h;
    for (const CamposTef &r : requisicoes())
        h << r.value(QStringLiteral("000-000"));
    return h;
}

// Thread body. The mutex is released only during the wait, so taking, recording and answering a
// request is one step for the other threads: a test that has seen an answer file finds the request
// in requisicoes().
void SimuladorTef::executa()
{
    const QString pedido = QDir(m_requisicao).filePath(QStringLiteral("IntPos.001"));
    std::unique_lock lock(m_mutex);
    // A manager looks at its folder now and then; the stop request wakes it at once.
    while (!m_parar.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_fim; })) {
        if (!m_ativo)
            continue;
        QFile f(pedido);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        bool completo = false;
        const CamposTef requisicao = le(f.readAll(), completo);
        f.close();
        // The program may still be writing. The file stays where it is and is read again at the
        // next poll, about 10 ms later.
        if (!completo)
            continue;
        // Removed before the answer is written, so the same request is not served twice and the
        // name is free again when the program sees the reply.
        f.remove();
        m_requisicoes.append(requisicao);
        atende(requisicao);
    }
}

// Writes under a temporary name and renames at the end, so a program polling for `nome` does not
// find a half-written file.
void SimuladorTef::responde(const QString &nome, const CamposTef &arquivo)
{
    const QDir pasta(m_resposta);
    QFile temporario(pasta.filePath(QStringLiteral("IntPos.tmp")));
    if (!temporario.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    temporario.write(escreve(arquivo));
    temporario.close();
    // QFile::rename does not overwrite, so an answer left from an earlier exchange has to go
    // first.
    QFile::remove(pasta.filePath(nome));
    QFile::rename(temporario.fileName(), pasta.filePath(nome));
}

// Runs on the worker thread with m_mutex held, which is what protects m_roteiro and m_nsu here.
// The status file comes first for every request; only CRT, CHQ and ADM go on to use up a script
// step.
void SimuladorTef::atende(const CamposTef &requisicao)
{
    const QString header = requisicao.value(QStringLiteral("000-000"));
    CamposTef status;
    status.insert(QStringLiteral("000-000"), header);
    status.insert(QStringLiteral("001-000"), requisicao.value(QStringLiteral("001-000")));
    responde(QStringLiteral("IntPos.Sts"), status);
    if (header != QLatin1String("CRT") && header != QLatin1String("CHQ") && header != QLatin1String("ADM"))
        return;
    // One step per transaction, removed even when it means silence, so the next transaction moves
    // on to the next step.
    const Roteiro passo = m_roteiro.empty() ? Roteiro::Aprovar : m_roteiro.front();
    if (!m_roteiro.empty())
        m_roteiro.pop_front();
    if (passo == Roteiro::SemResposta)
        return;

    // Header, identifier and the 002 and 003 fields are echoed from the request, so the program
    // can match the answer to what it sent.
    CamposTef r;
    r.insert(QStringLiteral("000-000"), header);
    r.insert(QStringLiteral("001-000"), requisicao.value(QStringLiteral("001-000")));
    r.insert(QStringLiteral("002-000"), requisicao.value(QStringLiteral("002-000")));
    r.insert(QStringLiteral("003-000"), requisicao.value(QStringLiteral("003-000")));
    if (passo == Roteiro::Recusar) {
        r.insert(QStringLiteral("009-000"), QStringLiteral("FF"));
        r.insert(QStringLiteral("030-000"), QStringLiteral("TRANSACAO NEGADA"));
        responde(QStringLiteral("IntPos.001"), r);
        return;
    }
    // Only approvals advance the counter, so the first one gets 1001 and a decline leaves no gap.
    // The same number also builds fields 013 and 027 and a receipt line.
    const QString nsu = QString::number(++m_nsu);
    // The amount arrives in cents and is printed with a decimal comma: 1050 becomes 10,50. A
    // missing field converts to 0 and prints 0,00.
    const QString valor = QString::number(requisicao.value(QStringLiteral("003-000")).toLongLong() / 100.0, 'f', 2).replace(u'.', u',');
    // The payment kind the program asked for (730-732), or a credit card when it asked nothing.
    const QString tipoCartao = requisicao.contains(QStringLiteral("731-000")) ? requisicao.value(QStringLiteral("731-000")) : QStringLiteral("1");
    r.insert(QStringLiteral("009-000"), QStringLiteral("0"));
    r.insert(QStringLiteral("010-000"), QStringLiteral("REDECARD"));
    r.insert(QStringLiteral("012-000"), nsu);
    r.insert(QStringLiteral("013-000"), QStringLiteral("A%1").arg(nsu));
    r.insert(QStringLiteral("027-000"), QStringLiteral("FIN-") + nsu);
    r.insert(QStringLiteral("030-000"), QStringLiteral("TRANSACAO APROVADA"));
    r.insert(QStringLiteral("600-000"), QStringLiteral("01425787000104"));
    // The card read on the pin pad: masked number, holder, expiry and the instalments asked for.
    r.insert(QStringLiteral("018-000"), requisicao.contains(QStringLiteral("018-000")) ? requisicao.value(QStringLiteral("018-000")) : QStringLiteral("1"));
    r.insert(QStringLiteral("740-000"), QStringLiteral("411111******1111"));
    r.insert(QStringLiteral("741-000"), QStringLiteral("MARIA DA SILVA"));
    r.insert(QStringLiteral("742-000"), QStringLiteral("1230"));
    r.insert(QStringLiteral("730-000"), requisicao.contains(QStringLiteral("730-000")) ? requisicao.value(QStringLiteral("730-000")) : QStringLiteral("1"));
    r.insert(QStringLiteral("731-000"), tipoCartao);
    r.insert(QStringLiteral("732-000"), requisicao.contains(QStringLiteral("732-000")) ? requisicao.value(QStringLiteral("732-000")) : QStringLiteral("1"));
    const QStringList linhas = {
        header == QLatin1String("ADM") ? QStringLiteral("RELATORIO ADMINISTRATIVO")
                                       : (tipoCartao == QLatin1String("2") ? QStringLiteral("COMPROVANTE DE DEBITO")
                                                                            : QStringLiteral("COMPROVANTE DE CREDITO")),
        QStringLiteral("REDECARD"),
        QStringLiteral("NSU: ") + nsu,
        QStringLiteral("VALOR: R$ ") + valor,
        QStringLiteral("TRANSACAO AUTORIZADA MEDIANTE SENHA"),
    };
    // The oversized count changes this field alone; the five receipt lines still follow, so a
    // reader that trusts the count can be tested against it.
    r.insert(QStringLiteral("028-000"),
             passo == Roteiro::AprovarContagemEnorme ? QStringLiteral("999990104") : QString::number(linhas.size()));
    // Receipt lines are numbered from 1 with three digits, 029-001 to 029-005, and each text is
    // wrapped in double quotes.
    for (int i = 0; i < linhas.size(); ++i)
        r.insert(QStringLiteral("029-%1").arg(i + 1, 3, 10, QChar(u'0')), u'"' + linhas.at(i) + u'"');
    responde(QStringLiteral("IntPos.001"), r);
}

} // namespace testsupport
