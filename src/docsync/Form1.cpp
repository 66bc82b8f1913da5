// The main window's logic: settings, the periodic and manual start of runs, the memo, saving
// the settings, the log folder and the start with the system. No widget: the form binds to it.
#include "docsync/Form1.h"

#include "docsync/Log.h"
#include "docsync/Pastas.h"
#include "docsync/Processa.h"
#include "platform/base/IniFile.h"
#include "platform/os/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <memory>

namespace docsync {

// Only prepares the timer; nothing runs until FormCreate starts it.
TForm1::TForm1(const QString &ini, TLog &log, QObject *parent) : QObject(parent), m_ini(ini), m_log(log)
{
    m_timer.setInterval(kIntervaloMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

// A run uses m_parar, m_cache and the log through pointers and references, so the thread must have
// ended before the members go.
TForm1::~TForm1()
{
    if (m_thread) {
        m_parar = true; // the run stops after its current file
        m_thread->wait();
        delete m_thread.data();
    }
}

// The connection values are read here once, while LerConfig can be called again for the rest. Both
// must be loaded before execute, which hands them to the first run.
void TForm1::FormCreate()
{
    m_log.INFO(QStringLiteral("TForm1.FormCreate"), QStringLiteral("INICIANDO APLICAÇÃO"));
    adicionarMemo(dataHoraMemo() + QStringLiteral(" - Iniciando a Aplicação."));
    adicionarMemo(QString());
    m_banco = lerBanco(m_ini);
    // Registered as soon as it is read, before a run can log anything.
    m_log.addSecret(m_banco.password);
    LerConfig();
    m_timer.start();
    execute();
}

void TForm1::LerConfig()
{
    m_pastas = lerPastas(m_ini);
    const base::IniFile f(m_ini);
    m_url = f.readString(QStringLiteral("WEBSERVICE"), QStringLiteral("Url"), {});
    m_key = f.readString(QStringLiteral("WEBSERVICE"), QStringLiteral("Key"), {});
    m_log.addSecret(m_key);
    m_iniciarWindows = f.readBool(QStringLiteral("config"), QStringLiteral("inciarwindows"), false);
    emit configLida();
}

// The manual start: a run in progress is reported and gives false. Timer1Timer makes the same
// check but stays silent.
bool TForm1::execute()
{
    if (m_ocupado) {
        emit mensagem(QStringLiteral("Já está executando."));
        return false;
    }
    iniciarExecucao();
    return true;
}

void TForm1::Timer1Timer()
{
    if (!m_ocupado)
        iniciarExecucao();
}

// The timer stops for the whole run and starts again at its end, so the next timed run comes a
// full interval after the end of this one, never during it.
void TForm1::iniciarExecucao()
{
    // Set before the thread starts, so a second start is refused from this point until
    // FimProcessamento clears it.
    m_ocupado = true;
    m_timer.stop();
    emit atividade(true);
    // Shared with the thread's function, which keeps the object alive until Execute is done, after
    // this method has returned.
    auto processa = std::make_shared<TProcessa>(ParametrosExecucao{m_ini, m_url, m_key, m_banco, m_opcoesHttp}, m_log);
    processa->parar = &m_parar;
    processa->cache = &m_cache;
    processa->memo = [this](const QString &linha) {
        // The callback may be called from the run's thread; queuing moves the line to this
        // object's thread, where the memo can be changed.
        QMetaObject::invokeMethod(this, [this, linha] { adicionarMemo(linha); }, Qt::QueuedConnection);
    };
    m_thread = QThread::create([processa] { processa->Execute(); });
    connect(m_thread, &QThread::finished, this, &TForm1::FimProcessamento);
    m_thread->start();
}

void TForm1::FimProcessamento()
{
    // deleteLater leaves the deletion to the event loop, and clearing the pointer tells the
    // destructor there is no run to wait for.
    if (m_thread) {
        m_thread->deleteLater();
        m_thread = nullptr;
    }
    m_ocupado = false;
    emit atividade(false);
    m_timer.start();
    // Emitted last, so a listener that calls execute finds the object free.
    emit execucaoTerminada();
}

void TForm1::adicionarMemo(const QString &linha)
{
    m_memo.append(linha);
    // Drops the oldest lines: with a limit of 100, the 101st line removes the first.
    while (m_memo.size() > m_maxLinhasMemo)
        m_memo.removeFirst();
    emit memoAdicionado(linha);
}

void TForm1::setPasta(const QString &chave, const QString &pasta)
{
    m_pastas.insert(chave, pasta);
}

void TForm1::pastaEscolhida(const QString &chave, const QString &escolhida)
{
    // An empty choice keeps the folder already set; setPasta, in contrast, can store an empty one.
    if (!escolhida.isEmpty())
        m_pastas.insert(chave, escolhida);
}

void TForm1::Button12Click()
{
    base::IniFile f(m_ini);
    // Every key is written, a folder not in the map as an empty string.
    for (const ChavePasta &c : kOrdemExecucao)
        f.writeString(QStringLiteral("DATA"), QLatin1String(c.chave), m_pastas.value(QLatin1String(c.chave)));
    f.writeString(QStringLiteral("WEBSERVICE"), QStringLiteral("Url"), m_url);
    f.writeBool(QStringLiteral("config"), QStringLiteral("inciarwindows"), m_iniciarWindows);
    InciarComWindows(m_iniciarWindows);
}

void TForm1::InciarComWindows(bool enable, const QString &executavel)
{
    os::applyStartWithSystem(nomePrograma(), enable, executavel);
}

QString TForm1::pastaLog() const
{
    return m_log.pasta();
}

void TForm1::Button2Click()
{
    const QDir dir(pastaLog());
    // Takes files only, hidden ones too; subfolders and their contents stay.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // A file that cannot be removed is reported and the loop goes on with the next.
        if (!QFile::remove(dir.filePath(name)))
            emit mensagem(QStringLiteral("Não consegui excluir ") + dir.filePath(name));
    }
    m_memo.clear();
    emit memoLimpo();
}

} // namespace docsync
