// The bank's return files: reading the return folder into CBR_RETORNO and CBR_RETORNO_TITULOS,
// settling what the bank reports as received (TRetornoLeitura), and the list "Retorno
// Manutenção" (TfrmRETORNOmanutencao) that reads, processes the registration and write-off news
// into the receivables, archives and prints a return.
#pragma once

#include "finance/BaseCBR.h"

#include "platform/db/Query.h"

#include <QStringList>

#include <memory>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace finance {

class TdtmCBR;

// Moves `nome` of the folder `pasta` into its BKP folder (created when missing); an older copy
// of the same name there is renamed first to its name followed by "." and three digits of the
// current milliseconds. A file no longer in `pasta` is left alone.
void ArquivaRetorno(const QString &pasta, const QString &nome);

// F2 of the return list: every *.RET file of the configured return folder, in name order, read,
// recorded and settled, one unit of work per file, then moved into BKP.
class TRetornoLeitura {
public:
    TRetornoLeitura(core::TDados &dados, TdtmCBR &dtm);

    // The number of files recorded. base::Error with the message that stopped the reading; a
    // duplicate file the user chose not to read again ends it quietly.
    int Ler();

private:
    struct Encontrado;
    void leArquivo(const QString &pasta, const QString &nome, const QByteArray &conteudo, const QString &md5);
    Encontrado localiza(const QString &numero);
    // Settles the receivable; false when another reading settled it first.
    bool liquida(const Encontrado &e, const base::Currency &recebido);

    core::TDados &m_dados;
    TdtmCBR &m_dtm;
    bool m_cnab400 = false;
    QString m_carteira;
    int m_banco = 0;
    int m_caixaGeral = 0;
    int m_planoBoleto = 0;
};

class TfrmRETORNOmanutencao : public TfrmDefaultConsulta {
public:
    TfrmRETORNOmanutencao(core::TDados &dados, TdtmCBR &dtm);

    static QString caption() { return QStringLiteral("Retorno Manutenção"); }

    // The tab strip below the grids.
    enum class Aba { Todos, Processados, NaoProcessados, Arquivados };
    Aba FAba = Aba::Todos;

    // The user's rights (include: F2, edit: F3, delete: F4), then the list.
    void FormShow();
    bool podeIncluir = false, podeEditar = false, podeExcluir = false;
    // The current company's returns of the tab, newest first, with the titles of the current one.
    void AtualizaConsulta();
    // The titles of the current return (qryDefaultTITULOS), reopened after the row moved.
    void AbreTitulos();
    db::Query qryDefaultTITULOS;

    bool temLinha() const { return !qryDefault.isEmpty(); }
    // F3 and F4 only while the current return is open.
    bool aberto();
    qint64 idAtual();

    // F2: the folder read (TRetornoLeitura), then the list refreshed.
    int Novo();
    // F3: the marks of every title applied to its receivable and the return processed, after
    // asking, in one unit. Titles of an occurrence the program has no mark for are skipped and
    // named in the warning that follows.
    void Processar();
    // F4: archived without processing, after asking; its file moved into BKP.
    void Cancelar();
    // F7: the return's report in the preview.
    void Imprimir();
    std::unique_ptr<report::Report> relatorio(qint64 id);

private:
    core::TDados &m_dados;
    TdtmCBR &m_dtm;
};

} // namespace finance
