// A dial-up TEF manager on a thread of its own: it watches the request folder, takes each request
// with a status file and answers transactions by script (approve, decline, no answer), with the
// receipt lines a manager gives; confirmations and non-confirmations are kept for the test.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace testsupport {

// One exchange file as the manager reads and writes it: "NNN-NNN" -> value.
using CamposTef = QMap<QString, QString>;

class SimuladorTef {
public:
    enum class Roteiro {
        Aprovar,    // approved, with a receipt, waiting for confirmation
        Recusar,    // declined with the manager's message
        SemResposta, // takes the request (status file) and never answers
        AprovarContagemEnorme, // approved, but field 028 counts 999990104 lines for the five it holds
    };

    // `ativo` false: a manager that is not running (no status file for anything).
    SimuladorTef(const QString &pastaRequisicao, const QString &pastaResposta, bool ativo = true);
    ~SimuladorTef();
    SimuladorTef(const SimuladorTef &) = delete;
    SimuladorTef &operator=(const SimuladorTef &) = delete;

    // How the next transactions (CRT, CHQ, ADM) are answered, in order; approve when none is left.
    void roteiro(std::initializer_list<Roteiro> passos);
    // Every request taken, in order, as the manager read it.
    QList<CamposTef> requisicoes() const;
    // Headers of the requests taken ("ATV", "CRT", "CNF" ...).
    QStringList headers() const;

private:
    void executa();
    void atende(const CamposTef &requisicao);
    void responde(const QString &nome, const CamposTef &arquivo);

    QString m_requisicao;
    QString m_resposta;
    bool m_ativo;
    int m_nsu = 1000;
    mutable std::mutex m_mutex;
    std::condition_variable m_parar;
    bool m_fim = false;
    std::deque<Roteiro> m_roteiro;
    QList<CamposTef> m_requisicoes;
    std::thread m_thread;
};

} // namespace testsupport
