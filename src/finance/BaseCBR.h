// The small framework of the bank-slip module (its settings, remittance and return screens): the
// selection conditions of its lists, the results of its editors and lists, the day's log, and
// the numbering of its tables.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantMap>

namespace core {
class TDados;
}

namespace finance {

// The signed-in user's right `flag` ("INCLUIR", "EDITAR", "EXCLUIR") on the menu item being
// opened, read under the window's name `tela`.
bool DireitoCBR(core::TDados &dados, const QString &tela, const char *flag);
// An exception's message as the user reads it.
QString MensagemErro(const std::exception &e);

// The conditions a list adds to its SQL, one per entry.
class TParametrosSelecao : public QStringList {
public:
    // Adds `S` unless it is blank; returns the entry's index, or the count when nothing was added.
    qsizetype Add(const QString &S);
    // Each condition preceded by CR LF and " AND ", in the order added; empty for none.
    QString CondicaoSQL() const;
};

enum class TOperacao { TIncluir, TEditar, TExcluir, TConsulta, TRegistroDefault };

// What an editor hands back: whether it saved, and the key of the row it saved.
struct TRetornoCadastro {
    bool Alterado = false;
    QVariant Identificador;
};

struct TRetornoConsulta {
    bool Localizado = false;
    QVariant Identificador;
    QString FormDestroy;
};

// The list of the module's list screens: its default SQL with the selection conditions and the
// order clause appended, the conditions' values bound.
class TfrmDefaultConsulta {
public:
    explicit TfrmDefaultConsulta(db::Connection &conexao) : qryDefault(conexao) {}

    db::Query qryDefault;
    TParametrosSelecao FParamSelecao;
    // The values the conditions name (":DE" ...), bound when the list opens.
    QVariantMap FParametros;
    QString FSQLPadrao, FSQLOrdem;
    bool FAbrirQuery = true;

    // FSQLPadrao := the list's SQL as it stands (its design-time text).
    void ConfiguraTela() { FSQLPadrao = qryDefault.sql(); }
    // The list reopened on FSQLPadrao + the conditions + FSQLOrdem; base::Error "Ocorreu o erro
    // abaixo ao executar o processo escolhido." with the engine's message on failure.
    void AtualizaConsulta();
    // F5: the list reopened as it is; a failure reaches the caller, who shows it.
    void Atualizar();
    // The list reopened and placed on the row whose `campoChave` is `valor`.
    void Reabre(const QString &campoChave, const QVariant &valor);
};

// The caption suffix of an editor by its operation (" - Inclusão" ...).
QString SufixoOperacao(TOperacao operacao);

// The module's record editor: one row of one dataset opened for inclusion, change or deletion,
// stored (or deleted) in one unit of work on confirm, the saved row's key handed back.
class TfrmDefaultCadastro {
public:
    // `dataset` is the editor's row (a query whose update table and key fields are set);
    // base::Error "DataSet não foi setado na tela de cadastro, favor corrigir." without one.
    TfrmDefaultCadastro(db::Connection &conexao, db::Query *dataset);
    virtual ~TfrmDefaultCadastro() = default;

    TOperacao FOperacao = TOperacao::TIncluir;
    QString FCampoChave;
    TRetornoCadastro FRetornoCadastro;

    // A new row appended.
    void incluir(const QString &ACampoChave);
    // The row whose parameter `ACampoChave` is `ACampoChaveValor`, edited in place; for
    // excluir the same row, to be deleted on confirm. False when there is no such row.
    bool alterar(const QString &ACampoChave, const QVariant &ACampoChaveValor);
    bool excluir(const QString &ACampoChave, const QVariant &ACampoChaveValor);
    // `titulo` with the suffix of the operation.
    QString Caption(const QString &titulo) const { return titulo + SufixoOperacao(FOperacao); }
    // Posts (or deletes) the row and commits, as one unit; base::Error "Ocorreu o erro abaixo no
    // processo, favor contactar suporte!" with the cause, the row left as it was typed.
    virtual void Confirmar();
    // The typing dropped; nothing was stored.
    virtual void Cancelar();

protected:
    db::Connection &m_conexao;
    db::Query *m_dataset;

private:
    bool abre(TOperacao operacao, const QString &campo, const QVariant &valor);
};

// The module's daily text log: Log/<dd _ MM _ yyyy>_LOG.Txt next to the program, one line
// "#>_ hh:mm:ss|text" per call.
class TLog {
public:
    static QString Arquivo(const QDate &dia);
    // base::Error when the file cannot be written.
    static void Logar(const QString &aLog);
};

// The next value of a column: its maximum plus one (1 for an empty table). Runs inside the
// caller's transaction, so that an insert that follows it in the same unit sees its own rows;
// the inserts that take these numbers retry on a key taken by another workstation
// (db::retryOnKeyViolation).
class TDB {
public:
    explicit TDB(db::Connection &conexao) : m_conexao(conexao) {}
    // `vTabela` and `vCampo` must name a column of the database; `vCondicao` is a condition
    // written by the program, its values bound from `parametros`.
    int GetMaximo(const QString &vTabela, const QString &vCampo, const QString &vCondicao = {},
                  const QVariantMap &parametros = {});

private:
    db::Connection &m_conexao;
};

// The keys of the module's tables, over the whole table (every company).
class TCbrTIT {
public:
    explicit TCbrTIT(db::Connection &conexao) : m_conexao(conexao) {}
    int GetNewID();

private:
    db::Connection &m_conexao;
};

class TCbrREMESSA {
public:
    explicit TCbrREMESSA(db::Connection &conexao) : m_conexao(conexao) {}
    int GetNewID();

private:
    db::Connection &m_conexao;
};

class TCbrRETORNO {
public:
    explicit TCbrRETORNO(db::Connection &conexao) : m_conexao(conexao) {}
    int GetNewIDCBR_RETORNO();
    // Within one return: 1 for a return that has no titles yet.
    int GetNewIDCBR_RETORNO_TITULOS(int vID_CBR_RETORNO);

private:
    db::Connection &m_conexao;
};

class TUtil {
public:
    static QUuid GetGUID() { return QUuid::createUuid(); }
    // The GUID in its 38-character form with braces, as the remittance stores it.
    static QString GetGUIDTexto() { return GetGUID().toString(QUuid::WithBraces).toUpper(); }
};

} // namespace finance
