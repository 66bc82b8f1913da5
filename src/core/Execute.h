// TfrmExecute: the schema upgrade that the back office runs at start when its executable is newer
// than the last upgrade recorded in CONFIG.DATA_ATUALIZACAO. It has no window.
#pragma once

#include "core/EsquemaBanco.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace core {

class TDados;

// A change of the upgrade that the database refused, with the database's text.
struct FalhaAtualizacao {
    QString comando;
    QString mensagem;
};

class TfrmExecute {
public:
    static constexpr const char *kVersao = "6.3";

    explicit TfrmExecute(TDados &dados);

    // Decides and runs: nothing when DATA_ATUALIZACAO is later than the executable's time;
    // otherwise, under the database lock that keeps a second computer out, reads the date again
    // and runs ExecuteScript once. The date is recorded and "Banco de Dados atualizado com
    // sucesso!" shown only when every change is in place; otherwise the refused changes are shown
    // and the next start tries again (every change is made only where it is missing).
    void FormCreate();
    // The upgrade itself, steps 1 to 4 in order; failures are collected in falhas().
    void ExecuteScript();

    // The release's date; the executable's modification time unless set.
    void setDataExecutavel(const QDateTime &data) { m_dataExecutavel = data; }
    bool executou() const { return m_executou; }
    const std::vector<FalhaAtualizacao> &falhas() const { return m_falhas; }

    // Called as the upgrade goes: at the start of every change (with no counts) and after each
    // committed batch of a long copy (rows done and rows in all), so that a window can show that
    // a long upgrade is working. The same lines go to Log/AtualizaBanco-<date>.txt.
    EsquemaBanco::Progresso aoProgresso;
    // The line that shows one call of aoProgresso.
    static QString textoProgresso(const QString &etapa, qint64 feitas, qint64 total);

    static QString mensagemSucesso();
    // The text that lists the refused changes.
    QString mensagemFalhas() const;

private:
    // True when the upgrade must run: no date, an unreadable one or one before the release.
    bool precisaAtualizar();
    void gravaData();
    // One line of the upgrade's log, then aoProgresso.
    void anuncia(const QString &etapa, qint64 feitas, qint64 total);
    // Runs one change; a refusal is recorded under `comando` and the upgrade goes on.
    void passo(const QString &comando, const std::function<void()> &acao);
    // A one-time change: runs `acao` unless `versao` is recorded, then records it.
    void umaVez(int versao, const QString &descricao, const std::function<void()> &acao);

    void Etapa1NovosCampos();
    void Etapa2Sequencias();
    void Etapa3Padroes();
    void Etapa3MudancasUnicas();
    bool empresaTemLinha();

    TDados &m_dados;
    EsquemaBanco m_esquema;
    QDateTime m_dataExecutavel;
    bool m_executou = false;
    std::vector<FalhaAtualizacao> m_falhas;
};

// The menu command "Atualiza Tabelas e Campos": the upgrade as at start, then "Comandos
// executados com sucesso!" when nothing was refused.
void AtualizaTabelasECampos(TDados &dados);

} // namespace core
