// The report-parameter form's run: the member's queries, then the template with its datasets,
// the company and the variables, previewed.
#include "bookkeeping/relatorios/ParRelatorio.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace bookkeeping {

// The lookup only stores its SQL here. The list is opened later by abre(), so constructing a form
// runs no query.
Lookup::Lookup(db::Connection &conexao, QString n, QString r, QString c, QString sql)
    : nome(std::move(n)), rotulo(std::move(r)), campo(std::move(c)), lista(conexao)
{
    lista.setSql(sql);
    lista.setReadOnly(true);
}

void Lookup::abre()
{
    core::reabre(lista);
}

// Finds the text by moving the list's cursor to the chosen code, so the list's current row changes
// with each call. A list that was never opened gives an empty text, just like a code that is not
// found.
QString Lookup::texto()
{
    if (!lista.active() || !lista.locate(QStringLiteral("CODIGO"), codigo))
        return {};
    return lista.fieldByName(campo).asString();
}

QString Lookup::comTodos(const QString &reais, const QString &campo, const QString &todos, const QString &ordem)
{
    // The "all" row is a constant of the program, never a typed text.
    return QStringLiteral("SELECT CODIGO, %1 FROM (%2 UNION SELECT 0 AS CODIGO, CAST('%3' AS VARCHAR(60)) AS %1 "
                          "FROM RDB$DATABASE) WHERE CODIGO >= 0 ORDER BY %4")
        .arg(campo, reais, todos, ordem);
}

TParRelatorio::TParRelatorio(core::TDados &dados, QString nomeClasse, QString caption)
    : NomeClasse(std::move(nomeClasse)), Caption(std::move(caption)), m_dados(dados)
{
    // The default period runs from the first of the month to today: opened on 17 May, it is 1 May
    // to 17 May.
    MaskInicio = inicioDoMes();
    MaskFim = base::Clock::today();
}

TParRelatorio::~TParRelatorio() = default;

// The name must match exactly, case included. An unknown name throws instead of returning a null,
// so a caller can use the reference directly, and a misspelt name shows up on the first run.
Lookup &TParRelatorio::lookup(const QString &nome)
{
    for (auto &l : lookups)
        if (l->nome == nome)
            return *l;
    throw base::Error(QStringLiteral("Escolha desconhecida: %1").arg(nome));
}

Opcao &TParRelatorio::opcao(const QString &nome)
{
    for (auto &o : opcoes)
        if (o.nome == nome)
            return o;
    throw base::Error(QStringLiteral("Opção desconhecida: %1").arg(nome));
}

Campo &TParRelatorio::campo(const QString &nome)
{
    for (auto &c : campos)
        if (c.nome == nome)
            return c;
    throw base::Error(QStringLiteral("Campo desconhecido: %1").arg(nome));
}

void TParRelatorio::FormCreate()
{
    for (auto &l : lookups) {
        l->abre();
        // Code 0 is the "all" row, so a fresh form filters nothing until the user chooses.
        l->codigo = 0;
    }
}

void TParRelatorio::FormActivate()
{
    m_dados.vForm = this;
    m_dados.GetComponentes();
}

// The queries run before any report object exists, so a member that returns false from monta()
// ends the click with no template loaded. The report lives only for this call.
void TParRelatorio::btnImprimirClick()
{
    if (!executa())
        return;
    std::unique_ptr<report::Report> relatorio = report::createReport();
    prepara(*relatorio);
    relatorio->showPreview();
}

bool TParRelatorio::executa()
{
    // Every run starts from nothing: no dataset, variable or template of the run before.
    Modelo.clear();
    Datasets.clear();
    Variaveis.clear();
    return monta();
}

// Must follow an executa() that returned true, since it reads the Modelo, Datasets and Variaveis
// that run left behind.
void TParRelatorio::prepara(report::Report &relatorio)
{
    relatorio.clear();
    relatorio.loadFromFile(caminhoModelo(Modelo));
    for (const auto &[nome, fonte] : Datasets)
        relatorio.setDataset(nome, fonte);
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
    // The detail links come after every dataset is registered, so an override of liga() can count
    // on all of them being in the report.
    liga(relatorio);
    for (auto it = Variaveis.constBegin(); it != Variaveis.constEnd(); ++it)
        relatorio.setVariable(it.key(), it.value());
    // The callback captures the form, so the form must outlive the report. For a name the form
    // does not answer it returns false and leaves `valor` untouched.
    relatorio.setVariableCallback([this](const QString &nome, QVariant &valor) {
        const QVariant v = frxReportGetValue(nome);
        if (!v.isValid())
            return false;
        valor = v;
        return true;
    });
}

// The comparison ignores case, so a template may write "Parametro" for the key "PARAMETRO". Two
// keys that differ only in case would make the first in key order win. A key stored with an
// invalid QVariant counts as unanswered.
QVariant TParRelatorio::frxReportGetValue(const QString &nome) const
{
    for (auto it = Variaveis.constBegin(); it != Variaveis.constEnd(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QString TParRelatorio::caminhoModelo(const QString &arquivo)
{
    return QStringLiteral("\\Relatorio\\") + arquivo;
}

QDate TParRelatorio::inicioDoMes()
{
    const QDate hoje = base::Clock::today();
    return QDate(hoje.year(), hoje.month(), 1);
}

// The day count comes from the date itself, so leap years come out right: 10/02/2024 gives
// 29/02/2024.
QDate TParRelatorio::fimDoMes(const QDate &dia)
{
    return QDate(dia.year(), dia.month(), dia.daysInMonth());
}

QString TParRelatorio::dataCurta(const QDate &dia)
{
    return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), dia);
}

// Each lookup sits behind its own pointer, so the returned reference stays good when more lookups
// are added.
Lookup &TParRelatorio::novoLookup(const QString &nome, const QString &rotulo, const QString &campo, const QString &sql)
{
    lookups.push_back(std::make_unique<Lookup>(m_dados.Conexao, nome, rotulo, campo, sql));
    return *lookups.back();
}

// The first item becomes the chosen value; an empty list leaves the value empty. Options are held
// by value in a vector, so the returned reference is good only until the next novaOpcao().
Opcao &TParRelatorio::novaOpcao(const QString &nome, const QString &rotulo, const QStringList &itens)
{
    opcoes.push_back(Opcao{nome, rotulo, itens, itens.value(0)});
    return opcoes.back();
}

Campo &TParRelatorio::novoCampo(const QString &nome, const QString &rotulo, const QString &valor)
{
    campos.push_back(Campo{nome, rotulo, valor});
    return campos.back();
}

void TParRelatorio::dataset(const QString &nome, db::Dataset &ds)
{
    Datasets.emplace_back(nome, report::fromDataset(ds));
}

void TParRelatorio::dataset(const QString &nome, report::DataSourcePtr fonte)
{
    Datasets.emplace_back(nome, std::move(fonte));
}

// `texto` must end in the comparison sign: " and vm.fkempresa=" with EMPRESA and 3 becomes " and
// vm.fkempresa=:EMPRESA" with 3 bound. Code 0 is not tested here; callers check escolhido() first,
// otherwise "all" would search for code 0.
db::Clause TParRelatorio::igual(const QString &texto, const QString &param, const QVariant &valor)
{
    return db::Clause(texto + QStringLiteral(":") + param, {{param, valor}});
}

void TParRelatorio::abre(db::Query &q, const QString &sql, const std::map<QString, db::Clause> &clausulas,
                         const QVariantMap &params)
{
    // Markers without a clause go away; the template's own text is never kept between runs.
    std::map<QString, db::Clause> todas = clausulas;
    // try_emplace leaves a clause given by the caller alone and adds an empty one only for the
    // missing markers. A marker with a name outside these four must come in `clausulas`.
    for (const char *marcador : {"where", "where1", "ordem", "order"})
        todas.try_emplace(QString::fromLatin1(marcador), db::Clause());
    // The text must be in place before the parameters are bound, because they are looked up by the
    // names that appear in it.
    db::applyTemplate(q, sql, todas);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
}

Lookup &TParRelatorio::lookupEmpresa(const QString &nome)
{
    return novoLookup(nome, QStringLiteral("Empresa"), QStringLiteral("FANTASIA"),
                      Lookup::comTodos(QStringLiteral("SELECT E.CODIGO, E.FANTASIA FROM EMPRESA E"), QStringLiteral("FANTASIA"),
                                       QStringLiteral("<todas as empresas>"), QStringLiteral("FANTASIA")));
}

Lookup &TParRelatorio::lookupVendedor(const QString &nome, const QString &todos)
{
    return novoLookup(nome, QStringLiteral("Vendedor"), QStringLiteral("NOME"),
                      Lookup::comTodos(QStringLiteral("SELECT V.CODIGO, V.NOME FROM VENDEDORES V"), QStringLiteral("NOME"), todos,
                                       QStringLiteral("NOME")));
}

Lookup &TParRelatorio::lookupCliente(const QString &nome, const QString &todos)
{
    return novoLookup(nome, QStringLiteral("Cliente"), QStringLiteral("RAZAO"),
                      Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, P.RAZAO FROM PESSOA P WHERE P.CLI = 'S'"),
                                       QStringLiteral("RAZAO"), todos, QStringLiteral("RAZAO")));
}

void TParRelatorio::lookupsProduto(const QString &todasReferencias, const QString &todosProdutos)
{
    // The code is cast to text because the "all" row of comTodos() is a VARCHAR in the same
    // column. The order uses the numeric CODIGO, so 2 comes before 10.
    novoLookup(QStringLiteral("cbCodigo"), QStringLiteral("Código"), QStringLiteral("TEXTO"),
               Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, CAST(P.CODIGO AS VARCHAR(60)) AS TEXTO FROM PRODUTO P"), QStringLiteral("TEXTO"),
                                QStringLiteral("0"), QStringLiteral("CODIGO")));
    novoLookup(QStringLiteral("cbRef"), QStringLiteral("Referência"), QStringLiteral("REFERENCIA"),
               Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, P.REFERENCIA FROM PRODUTO P"), QStringLiteral("REFERENCIA"),
                                todasReferencias, QStringLiteral("REFERENCIA")));
    novoLookup(QStringLiteral("cbProduto"), QStringLiteral("Selecione Produto"), QStringLiteral("DESCRICAO"),
               Lookup::comTodos(QStringLiteral("SELECT P.CODIGO, TRIM(P.DESCRICAO) AS DESCRICAO FROM PRODUTO P"), QStringLiteral("DESCRICAO"),
                                todosProdutos, QStringLiteral("DESCRICAO")));
}

// Reading one box is enough, since escolhaMudou() keeps the three on the same code.
int TParRelatorio::produto()
{
    return lookup(QStringLiteral("cbProduto")).codigo;
}

// The three lists share the key PRODUTO.CODIGO, so copying the code moves all the boxes to the
// same product: choosing code 15 in cbRef puts 15 in cbCodigo and cbProduto, and 0 returns them
// all to "all". A form that has one of these boxes must have all three, or lookup() throws.
void TParRelatorio::escolhaMudou(const QString &nome)
{
    static const QStringList caixas{QStringLiteral("cbCodigo"), QStringLiteral("cbRef"), QStringLiteral("cbProduto")};
    if (!caixas.contains(nome))
        return;
    const int codigo = lookup(nome).codigo;
    for (const QString &outra : caixas)
        lookup(outra).codigo = codigo;
}

int TParRelatorio::empresaAtual() const
{
    return core::empresaAtual(m_dados.qryEmpresa);
}

} // namespace bookkeeping
