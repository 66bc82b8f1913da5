// The main window's logic: settings, the periodic and manual start of runs, the memo, saving
// the settings, the log folder and the start with the system. No widget: the form binds to it.
#pragma once

#include "docsync/CacheHash.h"
#include "docsync/Configuracao.h"
#include "platform/net/HttpClient.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <atomic>

class QThread;

namespace docsync {

class TLog;

class TForm1 : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervaloMs = 30000;
    // The memo keeps the newest lines only: the program runs for months.
    static constexpr int kMaxLinhasMemo = 5000;
    // The name of the autostart entry.
    static QString nomePrograma() { return QStringLiteral("Brimsel"); }

    TForm1(const QString &ini, TLog &log, QObject *parent = nullptr);
    ~TForm1() override;

    // Start: the first log line, the memo's greeting, the settings, then the first run at once.
    void FormCreate();
    // DATA folders, WEBSERVICE Url and Key, config inciarwindows.
    void LerConfig();
    // "Executar Sync.": false (with the message "Já está executando.") while a run is busy.
    bool execute();
    // The timer: starts a run unless one is busy, without a message.
    void Timer1Timer();
    // "Gravar Config.": writes the folders, the address and the option, then applies the option.
    // Throws base::Error when the settings or the autostart entry cannot be written.
    void Button12Click();
    // "Apagar LOG": deletes the files of the log folder (a message for each one that stays),
    // then clears the memo.
    void Button2Click();
    QString pastaLog() const;

    // A folder typed into its field.
    void setPasta(const QString &chave, const QString &pasta);
    // The folder picker's answer: an empty one (cancelled) keeps the folder as it was.
    void pastaEscolhida(const QString &chave, const QString &escolhida);
    QString pasta(const QString &chave) const { return m_pastas.value(chave); }
    const QString &url() const { return m_url; }
    bool iniciarWindows() const { return m_iniciarWindows; }
    const ConfigBanco &banco() const { return m_banco; }
    // The HTTP client's settings every run starts from (tests trust their server's certificate).
    net::Options &opcoesHttp() { return m_opcoesHttp; }

    bool ocupado() const { return m_ocupado; }
    const QStringList &memo() const { return m_memo; }
    int maxLinhasMemo() const { return m_maxLinhasMemo; }
    void setMaxLinhasMemo(int linhas) { m_maxLinhasMemo = linhas; }
    QTimer &timer() { return m_timer; }

    // On: an autostart entry for the running program, made once and then left as it is.
    // Off: the entry is removed (a missing one is no error).
    static void InciarComWindows(bool enable, const QString &executavel = {});

signals:
    void memoAdicionado(const QString &linha);
    void memoLimpo();
    // The activity indicator: on while a run is busy.
    void atividade(bool ativo);
    // A message box for the user.
    void mensagem(const QString &texto);
    void configLida();
    // A run's end step has run.
    void execucaoTerminada();

private:
    void iniciarExecucao();
    void FimProcessamento();
    void adicionarMemo(const QString &linha);

    QString m_ini;
    TLog &m_log;
    ConfigBanco m_banco;
    QMap<QString, QString> m_pastas;
    QString m_url;
    QString m_key;
    net::Options m_opcoesHttp;
    bool m_iniciarWindows = false;
    bool m_ocupado = false;
    QStringList m_memo;
    int m_maxLinhasMemo = kMaxLinhasMemo;
    QTimer m_timer;
    CacheHash m_cache; // used by the one run that is busy
    QPointer<QThread> m_thread;
    std::atomic<bool> m_parar{false};
};

} // namespace docsync
