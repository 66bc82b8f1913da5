// What the two SPED generation dialogs share: the controls' state, the file name, the period, the
// run row of SPED and its question, the wait-window steps, the error list and the closing message.
#pragma once

#include "bookkeeping/DadosSped.h"

#include "core/Sessao.h"

#include "platform/db/Connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace bookkeeping {

// One entry of a lookup combo: its key and the text it shows.
struct ItemLista {
    int codigo = 0;
    QString texto;
};

class GeracaoSped {
public:
    virtual ~GeracaoSped() = default;
    GeracaoSped(const GeracaoSped &) = delete;
    GeracaoSped &operator=(const GeracaoSped &) = delete;

    // --- The controls, as the form shows them. ---
    QList<ItemLista> empresas;   // cbEmpresa's list
    QList<ItemLista> contadores; // cbContador's list
    int cbEmpresa = 0;
    int cbContador = 1;
    QDate dtIni, dtFim;
    QString edArq;
    QString CbTipo = QStringLiteral("ORIGINAL"); // "ORIGINAL" or "SUBSTITUTO"
    bool ckSemMovimento = false;
    QStringList memoError; // the error list of the last generation, one message per line
    bool cxGerarEnabled = true;

    // The wait window of one step: shows `texto`, runs `trabalho`, and closes also when it
    // raises. Without a form the step simply runs.
    std::function<void(const QString &texto, const std::function<void()> &trabalho)> Carregar;
    // Documents written to block C so far and their number, while the step runs (the wait window
    // shows the count and repaints).
    std::function<void(int feitos, int total)> aoProgresso;
    // The wait texts of the steps run by the last generation, in order.
    QStringList etapas;
    // Block C goes to the file after every this many documents, so that a month of any size is
    // never held whole in memory; 200 keeps the documents held at once (their registers weigh
    // far more than their lines) small beside the file, at no cost in speed.
    int documentosPorPassada = 200;

    // The caption of the dialog's boxes ("Sped Fiscal", "Sped Contribuições").
    const QString &titulo() const { return m_titulo; }
    // Folder of the files: "Sped" in the program's folder.
    static QString pastaSped();
    // The output file with its folder.
    QString caminhoArquivo() const;

    // Period preset to the current month, lists read, company and accountant preset.
    void FormCreate();
    // The other date follows into the same month; the file name follows the start.
    void dtIniExit();
    void dtFimExit();
    void NomeCaminho();
    // "F2 | Gerar": the whole generation, its messages and its closing question. Errors are
    // shown with their message and leave what was committed before the generation as it was.
    void cxGerarClick();

protected:
    GeracaoSped(db::Connection &conexao, core::Sessao &sessao, TDadosSped &sped, const QString &sufixo,
                const QString &titulo, const QString &sucesso);

    // The generation proper; false when it ended at the run-row question.
    virtual bool GeraSped() = 0;
    // Checks before anything runs; raises base::Error with the message.
    virtual void confereControles() {}

    // Runs one step under the wait window and records its text.
    void etapa(const QString &texto, const std::function<void()> &trabalho);
    // A message of the error list (the writer's checks and the fill's own notices).
    void erro(const QString &mensagem) { memoError << mensagem; }
    void progresso(int feitos, int total);

    // Step 1: the run row of the company and period (CodSped when found), the company, its SPED
    // settings and the accountant.
    void AbreConsultasSped();
    // When the run row exists, the question "generate again?"; false on No.
    bool confirmaNovaGeracao(const QString &pergunta);
    // Inserts or updates the run row and sets DadosSped.CodSped.
    void gravaExecucao(bool gravaRecibo, const QString &recibo);
    // The period's data staged for `tela` ("F" SPED Fiscal, "P" SPED Contribuições).
    void importaDocumentos(const QString &tela);
    // Each staged document of the run that block C takes (models 55 and 65), entries first and
    // each group by number, with the progress reported; a CF-e goes to the error list instead
    // (the models of C100 do not include it). `passada` runs after every documentosPorPassada
    // documents, so that block C is written in passes. Before each pass `lePassada` gets the
    // staged codes of its documents, and apart those of its entries (IND_OPER "0"), so that
    // their items and summaries are read for the whole pass at once (one statement per document
    // made the generation many times slower). The document rows carry the columns of
    // campos::kColunasDocumento.
    void percorreDocumentos(const std::function<void(db::Query &documento)> &documento,
                            const std::function<void()> &passada,
                            const std::function<void(const QList<QVariant> &documentos,
                                                     const QList<QVariant> &entradas)> &lePassada);
    // The run's staged units: their codes by staged key.
    QHash<int, QString> unidadesDaExecucao();

    // The company row, its SPED_CONFIG row and the accountant row, read by AbreConsultasSped.
    QString empresa(const char *coluna) const { return m_empresa.value(QLatin1String(coluna)).toString(); }
    int empresaInt(const char *coluna) const { return m_empresa.value(QLatin1String(coluna)).toInt(); }
    QString config(const char *coluna) const { return m_config.value(QLatin1String(coluna)).toString(); }
    bool temConfig(const char *coluna) const { return !m_config.value(QLatin1String(coluna)).isNull(); }
    const QVariantMap &contador() const { return m_contador; }

    db::Connection &m_conexao;
    core::Sessao &m_sessao;
    TDadosSped &m_sped;

private:
    // 5.29: F2 pressed in a date field skips its exit; the period is always one calendar month.
    void normalizaPeriodo();
    QVariantMap primeiraLinha(const QString &sql, const QVariantMap &parametros) const;

    QString m_sufixo, m_titulo, m_sucesso;
    int m_execucao = 0; // SPED.CODIGO of the company and period, 0 when none
    QVariantMap m_empresa, m_config, m_contador;
};

// Accents replaced by their plain letters and every other character outside printable ASCII
// replaced by a blank, as the register texts need.
QString semAcentos(const QString &texto);

} // namespace bookkeeping
