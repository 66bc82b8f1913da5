// The bank-slip module's framework: selection conditions, log and numbering.
#include "finance/BaseCBR.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace finance {

// Denies by default: a permissions query that is closed or has no row gives false, and only the
// exact text "S" in the flag's column of the first row grants the right, so "s" or "1" is refused.
bool DireitoCBR(core::TDados &dados, const QString &tela, const char *flag)
{
    dados.Habilitacoes(dados.aMenu, tela);
    db::Query &r = dados.qryPermissoesBotao;
    if (!r.active() || r.isEmpty())
        return false;
    r.first();
    return core::campo(r, flag).asString() == QLatin1String("S");
}

QString MensagemErro(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// The return value alone does not tell whether S was kept. With two entries, a blank text returns
// 2 and leaves size() at 2, while a real condition also returns 2 but leaves size() at 3. The
// inherited append() skips the blank test, and a blank entry would put a dangling AND into the
// SQL.
qsizetype TParametrosSelecao::Add(const QString &S)
{
    if (S.trimmed().isEmpty())
        return size();
    append(S);
    return size() - 1;
}

// Since even the first condition starts with AND, the SQL it is appended to must already have a
// WHERE clause. {"A = 1", "B = 2"} gives " AND A = 1" and " AND B = 2" on two lines. Conditions
// are joined as they stand, so one containing OR needs its own parentheses.
QString TParametrosSelecao::CondicaoSQL() const
{
    QString r;
    for (const QString &c : *this)
        r += QStringLiteral("\r\n AND ") + c;
    return r;
}

namespace {

void abreComParametros(db::Query &q, const QVariantMap &parametros)
{
    // Values are looked up from the map's side: an entry the SQL does not name is skipped, so
    // FParametros may hold values for conditions that are not in the present selection. A
    // parameter of the SQL without an entry is not touched here.
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        if (db::Param *p = q.findParam(it.key()))
            p->setValue(it.value());
    q.open();
}

} // namespace

// Needs FSQLPadrao filled first, normally by ConfiguraTela; while it is empty the call does
// nothing and reports nothing.
void TfrmDefaultConsulta::AtualizaConsulta()
{
    if (FSQLPadrao.isEmpty())
        return;
    try {
        qryDefault.close();
        // Built from FSQLPadrao each time, not from the query's present SQL, so conditions of an
        // earlier selection do not pile up. The order clause goes last because SQL accepts no
        // condition after it.
        qryDefault.setSql(FSQLPadrao + FParamSelecao.CondicaoSQL() + FSQLOrdem);
        abreComParametros(qryDefault, FParametros);
    } catch (const std::exception &e) {
        throw base::Error(QStringLiteral("Ocorreu o erro abaixo ao executar o processo escolhido.\r\n") + QString::fromUtf8(e.what()));
    }
}

// Keeps the SQL of the last AtualizaConsulta: a change in FParamSelecao has no effect here, but
// new values in FParametros are bound again.
void TfrmDefaultConsulta::Atualizar()
{
    if (qryDefault.sql().isEmpty())
        return;
    qryDefault.close();
    abreComParametros(qryDefault, FParametros);
}

// An invalid valor, such as the Identificador of an editor that saved nothing, just reopens the
// list. The result of locate is not checked, so a row that has since gone is not reported.
void TfrmDefaultConsulta::Reabre(const QString &campoChave, const QVariant &valor)
{
    Atualizar();
    if (!campoChave.isEmpty() && valor.isValid())
        qryDefault.locate(campoChave, valor);
}

QString SufixoOperacao(TOperacao operacao)
{
    switch (operacao) {
    case TOperacao::TIncluir:
        return QStringLiteral(" - Inclusão");
    case TOperacao::TEditar:
        return QStringLiteral(" - Alteração");
    case TOperacao::TExcluir:
        return QStringLiteral(" - Exclusão");
    case TOperacao::TConsulta:
        return QStringLiteral(" - Consulta");
    case TOperacao::TRegistroDefault:
        return QStringLiteral(" - Registro Default");
    }
    return {};
}

// The dataset is borrowed, not owned: it must outlive the editor. Here it is only tested for null,
// which lets a derived class pass the address of a member that is not constructed yet.
TfrmDefaultCadastro::TfrmDefaultCadastro(db::Connection &conexao, db::Query *dataset) : m_conexao(conexao), m_dataset(dataset)
{
    if (!m_dataset)
        throw base::Error(QStringLiteral("DataSet não foi setado na tela de cadastro, favor corrigir."));
}

void TfrmDefaultCadastro::incluir(const QString &ACampoChave)
{
    FOperacao = TOperacao::TIncluir;
    FCampoChave = ACampoChave;
    m_dataset->close();
    // No row is read for a new one: every parameter that names a key is left null.
    m_dataset->open();
    // Leaves the dataset in the Insert state, one of the two that make Confirmar post.
    m_dataset->append();
}

// The name in campo does double duty: it is the query parameter set here and the field from which
// Confirmar reads the saved key, so both must carry the same name. When no row is found the
// dataset stays open and empty, with FOperacao already changed.
bool TfrmDefaultCadastro::abre(TOperacao operacao, const QString &campo, const QVariant &valor)
{
    FOperacao = operacao;
    FCampoChave = campo;
    m_dataset->close();
    m_dataset->paramByName(campo).setValue(valor);
    m_dataset->open();
    if (m_dataset->isEmpty())
        return false;
    m_dataset->edit();
    return true;
}

bool TfrmDefaultCadastro::alterar(const QString &ACampoChave, const QVariant &ACampoChaveValor)
{
    return abre(TOperacao::TEditar, ACampoChave, ACampoChaveValor);
}

bool TfrmDefaultCadastro::excluir(const QString &ACampoChave, const QVariant &ACampoChaveValor)
{
    return abre(TOperacao::TExcluir, ACampoChave, ACampoChaveValor);
}

void TfrmDefaultCadastro::Confirmar()
{
    try {
        db::unitOfWork(m_conexao, [&] {
            if (FOperacao == TOperacao::TExcluir) {
                // abre put the row into edit for a deletion too; the edit is dropped first so that
                // typed values are not involved in the delete.
                m_dataset->cancel();
                m_dataset->deleteRecord();
            } else if (m_dataset->state() == db::DatasetState::Insert || m_dataset->state() == db::DatasetState::Edit) {
                m_dataset->post();
            }
        });
    } catch (const std::exception &e) {
        throw base::Error(QStringLiteral("Ocorreu o erro abaixo no processo, favor contactar suporte!\r\n\r\n") +
                          QString::fromUtf8(e.what()));
    }
    // Read after the post, so a key filled in while posting is the one handed back. A deletion, or
    // a blank FCampoChave, leaves Identificador as it was.
    if ((FOperacao == TOperacao::TIncluir || FOperacao == TOperacao::TEditar) && !FCampoChave.trimmed().isEmpty())
        FRetornoCadastro.Identificador = m_dataset->fieldByName(FCampoChave).value();
    // Reached only when the unit of work did not throw; after a failure FRetornoCadastro keeps its
    // earlier contents.
    FRetornoCadastro.Alterado = true;
}

void TfrmDefaultCadastro::Cancelar()
{
    if (m_dataset->active())
        m_dataset->cancel();
    FRetornoCadastro.Alterado = false;
}

QString TLog::Arquivo(const QDate &dia)
{
    // The quotes make the underscores literal and the spaces around them are kept: 5 March 2024
    // gives "05 _ 03 _ 2024_LOG.Txt".
    return base::pathJoin(base::programFolder(), QStringLiteral("Log"),
                          dia.toString(QStringLiteral("dd '_' MM '_' yyyy")) + QStringLiteral("_LOG.Txt"));
}

void TLog::Logar(const QString &aLog)
{
    // The clock is read once, so that around midnight the file's date and the line's time belong
    // to the same day.
    const QDateTime agora = base::Clock::now();
    const QString arquivo = Arquivo(agora.date());
    // The result is not tested: if the folder cannot be made, the open below fails and raises the
    // error.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    const QByteArray linha = (QStringLiteral("#>_ ") + agora.toString(QStringLiteral("hh:mm:ss")) + u'|' + aLog
                              + QStringLiteral("\r\n")).toUtf8();
    // Compares bytes, not characters, since an accented letter takes two bytes in UTF-8; a partial
    // write counts as a failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(linha) != linha.size())
        throw base::Error(QStringLiteral("Não foi possível gravar o log %1: %2").arg(arquivo, f.errorString()));
}

namespace {

// A table or column name as the database keeps it: the names the program passes are checked
// against the catalogue, so that no text can turn the statement into another.
bool colunaConhecida(db::Connection &conexao, const QString &tabela, const QString &coluna)
{
    // Names cannot be bound as parameters and end up in the SQL text, so their form is checked
    // before the catalogue is asked.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!nome.match(tabela).hasMatch() || !nome.match(coluna).hasMatch())
        return false;
    // Unquoted names are kept in upper case in the RDB$ tables, hence toUpper; a name created in
    // quotes with lower-case letters is not found.
    return core::existe(conexao,
                        QStringLiteral("select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :C"),
                        {{QStringLiteral("T"), tabela.toUpper()}, {QStringLiteral("C"), coluna.toUpper()}});
}

int maximoMaisUm(db::Connection &conexao, const QString &sql, const QVariantMap &parametros)
{
    db::Query q(conexao);
    q.setSql(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    // MAX over no rows still returns one row, holding null, so the null test is what makes an
    // empty table start at 1. A maximum of 41 gives 42.
    const int r = q.isEmpty() || q.field(0).isNull() ? 1 : int(q.field(0).asInteger()) + 1;
    q.close();
    return r;
}

int novoId(db::Connection &conexao, const QString &sql, const QVariantMap &parametros, const char *erro)
{
    const int id = maximoMaisUm(conexao, sql, parametros);
    // Only a negative maximum leads here: -1 gives 0, which is refused as a key. GetMaximo calls
    // maximoMaisUm directly and has no such check.
    if (id <= 0)
        throw base::Error(QString::fromUtf8(erro));
    return id;
}

} // namespace

int TDB::GetMaximo(const QString &vTabela, const QString &vCampo, const QString &vCondicao, const QVariantMap &parametros)
{
    const QString tabela = vTabela.trimmed(), campo = vCampo.trimmed();
    if (tabela.isEmpty() || campo.isEmpty())
        throw base::Error(QStringLiteral("Erro com a função Máximo, paramentros informados."));
    if (!colunaConhecida(m_conexao, tabela, campo))
        throw base::Error(QStringLiteral("Erro com a função Máximo, tabela ou campo desconhecido: %1.%2").arg(tabela, campo));
    // Both names are pasted into the text, so this must stay after the colunaConhecida check.
    // vCondicao is pasted unchecked; its values belong in parametros.
    QString sql = QStringLiteral("SELECT MAX(%1) from %2 ").arg(campo, tabela);
    if (!vCondicao.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE %1 ").arg(vCondicao);
    try {
        return maximoMaisUm(m_conexao, sql, parametros);
    } catch (const std::exception &e) {
        throw base::Error(QStringLiteral("Erro com a função Máximo, erro na execução :\r\n") + QString::fromUtf8(e.what()));
    }
}

// Reserves nothing: two calls with no insert between them return the same number.
int TCbrTIT::GetNewID()
{
    return novoId(m_conexao, QStringLiteral("select MAX(ID_CBR_TITULOS) from CBR_TITULOS"), {},
                  "Erro na geração do identificador dos Titulos!");
}

int TCbrREMESSA::GetNewID()
{
    return novoId(m_conexao, QStringLiteral("select MAX(ID_CBR_REMESSA) from CBR_REMESSA"), {},
                  "Erro na geração do identificador das Remessas!");
}

int TCbrRETORNO::GetNewIDCBR_RETORNO()
{
    return novoId(m_conexao, QStringLiteral("select MAX(ID_CBR_RETORNO) from CBR_RETORNO"), {},
                  "Erro na geração do identificador dos Retornos!");
}

// Numbering restarts with each return, so the number identifies a title only together with
// ID_CBR_RETORNO.
int TCbrRETORNO::GetNewIDCBR_RETORNO_TITULOS(int vID_CBR_RETORNO)
{
    return novoId(m_conexao,
                  QStringLiteral("select MAX(ID_CBR_RETORNO_TITULOS) from CBR_RETORNO_TITULOS where ID_CBR_RETORNO = :R"),
                  {{QStringLiteral("R"), vID_CBR_RETORNO}}, "Erro na geração do identificador dos Títulos do Retorno!");
}

} // namespace finance
