// Bank slips on the engine: a remittance of 10,000 titles (tied, recorded, written to its CNAB 240
// file and marked sent) and the bank's return of those 10,000 titles read, matched and settled,
// each beside isql-fb running the same selects, inserts and updates plus a plain write of the same
// file (the goal: within 3x).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "finance/DtmCBR.h"
#include "finance/Remessa.h"
#include "finance/Retorno.h"
#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/dialogs/Dialogs.h"
#include "support/SimuladorRetornoBanco.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Times the two halves of the bank slip cycle through the program's own classes and through
// isql-fb scripts. ambiente() creates company, customer, slip settings and 10,000 open
// receivables; geraRemessa() turns them into a remittance file, and preparaRetorno() makes from
// that file a bank return in which each title is paid. The benchmarks change the data, so
// semRemessa() and semRetorno() put it back before each pass of the program, while the scripts end
// in a rollback. The file bytes are kept in Ambiente so that a later benchmark can reuse them.
constexpr int kTitulos = 10000;

// Answers every question with yes and shows nothing.
class SempreSim : public ui::Dialogs {
public:
    void information(const QString &, const QString &) override {}
    void warning(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return true; }
    bool confirmaSimNao(const QString &, const QString &) override { return true; }
    bool confirmacao(const QString &, const QString &) override { return true; }
    // Returns the third argument unchanged, as if the user had accepted the text offered.
    QString inputBox(const QString &, const QString &, const QString &d) override { return d; }
    // An empty path stands for nothing chosen, so code that runs under this class cannot count on
    // a file or folder picked by the user.
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString choosePrinter(const QString &) override { return {}; }
};

// The declaration order is also the dependency order: `dtm` is built on `dados`, which connects to
// `banco`, and destruction runs the other way. `dialogos` goes before all three, so it must be
// unregistered before the environment is destroyed.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<finance::TdtmCBR> dtm;
    QTemporaryDir pasta;
    SempreSim dialogos;
    // Contents of the last remittance generated and of the return made for it. Empty means not
    // made yet, which the benchmarks test before using them.
    QByteArray remessa, retorno;
};
std::unique_ptr<Ambiente> g_ambiente;

// These two read g_ambiente directly, so they may be called only after ambiente() has set it.
QString remessas() { return g_ambiente->pasta.filePath(QStringLiteral("remessa")); }
QString retornos() { return g_ambiente->pasta.filePath(QStringLiteral("retorno")); }

void insereTitulos(db::Connection &c)
{
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, CEP, ID_CAIXA_GERAL, ID_PLANO_BOLETO) "
                             "values (1, 'LOJA MODELO LTDA', 'LOJA', '11222333000181', '64000000', 1, 5) matching (CODIGO)"));
    // Plan 5 is the one the company row above names in ID_PLANO_BOLETO.
    c.execSQL(QStringLiteral("insert into PLANO (CODIGO, CONTA_COMPLETA, DC, DESCRICAO) values (5, '1.01.01.01.01.0001-1', 'C', 'BOLETOS')"));
    c.execSQL(QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, ISENTO, "
                             "CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) values (1, 10, 'JURÍDICA', 'CLIENTE DA LOJA', "
                             "'11.222.333/0001-81', 'RUA A', '10', 'CENTRO', 'TERESINA', 'PI', '64000100', '0', 'S', 'N', 'N', 'N', 'N', "
                             "'N', 'S', '2026-01-02')"));
    // The slip settings send both directions to folders inside the temporary directory, where
    // semRemessa and semRetorno clean up. Bank 1 and CARTEIRA 17 come back as constants in the
    // matching select of the return script.
    c.execSQL(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, AGENCIA, AGENCIAD, CONTA, CONTADIG, CONVENIO, "
                             "CARTEIRA, MODALIDADE, ESPECIEDOC, LOCALPAGTO, INSTRUCAO1, INSTRUCAO2, CNAB, DIRENVIA, DIRRECEBE) values "
                             "(1, 'cobBancoDoBrasil', 1, '0001', '9', '123456', '7', '1234567', '17', '019', 'DM', "
                             "'PAGAVEL EM QUALQUER BANCO', ' 5 ', '', 'CNAB 240', :E, :R)"),
              {{QStringLiteral("E"), remessas()}, {QStringLiteral("R"), retornos()}});
    db::Query q(c);
    // :V appears twice, for VALOR and VL_RESTANTE, so a row supplies four values and each slip
    // starts with its whole value outstanding.
    q.setSql(QStringLiteral("insert into CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, TIPO, SITUACAO, VALOR, VL_RESTANTE, VRECEBIDO, JUROS, "
                            "DESCONTO, DATA, DTVENCIMENTO, NBOLETO, REMESSA, REMESSA_REENVIAR) values (:C, 1, 10, 'B', 'A', :V, :V, 0, 0, "
                            "0, '2026-03-01', :D, :N, 'N', 'S')"));
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= kTitulos; ++i) {
        // i = 1 gives "51,01" and i = 400 gives "50,00"; the cents are padded to two digits.
        const auto valor = QVariant::fromValue(base::Currency::fromString(QStringLiteral("%1,%2").arg(50 + i % 400).arg(i % 100, 2, 10, QLatin1Char('0'))));
        // Due dates cover 60 days, 2026-04-01 to 2026-05-30, and slip numbers are the code plus
        // 1000, so 1001 to 11000. The return script relies on that offset.
        linhas.push_back({i, valor, QDate(2026, 4, 1).addDays(i % 60), 1000 + i});
    }
    q.execBatch(linhas);
    c.commit();
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    // Set before it is filled, because remessas() and retornos(), called just below and in
    // insereTitulos, go through this pointer.
    g_ambiente = std::make_unique<Ambiente>();
    Ambiente &a = *g_ambiente;
    QDir().mkpath(remessas());
    QDir().mkpath(retornos());
    a.banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a.banco->connection();
    benchsupport::aplicaEsquema(c);
    insereTitulos(c);
    a.dados = std::make_unique<core::TDados>();
    a.dados->Conecta(a.banco->params());
    a.dados->idEmpresa = 1;
    a.dados->idUsuario = 1;
    // The company must be the current row before the slip module and the screens are built on
    // `dados`.
    core::reabre(a.dados->qryEmpresa);
    a.dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    a.dtm = std::make_unique<finance::TdtmCBR>(*a.dados);
    // From here on the program's questions are answered at once. Without this a dialog could hold
    // up a timed run.
    ui::setDialogs(&a.dialogos);
    return a;
}

// isql-fb's run of `sql` on the bench's database; its own error text in the benchmark's error.
bool isql(benchmark::State &state, const QString &sql)
{
    QProcess p;
    // Error output joins normal output, so that the single readAll() below also returns the error
    // text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -b makes isql-fb stop at the first failing statement, so a broken script shows in the exit
    // code instead of being timed as a good run.
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                        g_ambiente->banco->path()});
    p.write(sql.toUtf8());
    // End of input is what ends isql-fb. Without it the wait below, which has no time limit, would
    // not return.
    p.closeWriteChannel();
    const bool ok = p.waitForFinished(-1) && p.exitCode() == 0;
    // Only the last 400 characters are kept: with -b the script stops at the error, so its text
    // stands at the end, after the rows already printed.
    if (!ok)
        state.SkipWithError(("isql-fb: " + QString::fromUtf8(p.readAll()).right(400)).toStdString().c_str());
    return ok;
}

// Returns the receivables to the state insereTitulos left them in, tied to no remittance and
// marked for sending, and empties the folder. Without this a second geraRemessa() would find
// titles already taken by the first.
void semRemessa(db::Connection &c)
{
    c.execSQL(QStringLiteral("delete from CBR_REMESSA_TITULOS"));
    c.execSQL(QStringLiteral("delete from CBR_REMESSA"));
    c.execSQL(QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = null, REMESSA = 'N', REMESSA_REENVIAR = 'S'"));
    c.commit();
    for (const QString &f : QDir(remessas()).entryList(QDir::Files))
        QFile::remove(QDir(remessas()).filePath(f));
}

// A remittance of every slip, written to its file; its bytes.
QByteArray geraRemessa(Ambiente &a)
{
    finance::TfrmREMESSAcadastro editor(*a.dados, *a.dtm);
    editor.Novo();
    editor.IncluirTitulos();
    editor.Confirmar();
    editor.Fecha();
    // Opened after the editor has confirmed, so that the list it reads contains the new
    // remittance.
    finance::TfrmREMESSAmanutencao lista(*a.dados, *a.dtm);
    lista.Abre();
    // GerarRemessa returns the path of the file it wrote. Reading it back is part of the measured
    // time in BM_Remessa_10000Titulos.
    QFile f(lista.GerarRemessa());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_Remessa_10000Titulos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        state.PauseTiming();
        semRemessa(a.banco->connection());
        state.ResumeTiming();
        a.remessa = geraRemessa(a);
    }
    // Lines in the last file generated, a quick sign that the titles really were written.
    state.counters["linhas"] = double(a.remessa.count('\n'));
}
BENCHMARK(BM_Remessa_10000Titulos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// WriteOnly truncates, so repeated writes to one path replace the file instead of growing it.
void escreve(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// The same work through isql-fb: the tie, one insert per title row, the remittance's and the
// receivables' marks; then the file written plainly.
void BM_Remessa_IsqlMesmosComandos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // Already filled if the previous benchmark ran; when this one is selected alone, the file is
    // generated here, untimed.
    if (a.remessa.isEmpty())
        a.remessa = geraRemessa(a);
    QString sql = QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = '{X}' where FKEMPRESA = 1 and SITUACAO = 'A' and TIPO = 'B' "
                                 "and ID_CBR_REMESSA_UUID is null and (coalesce(REMESSA, 'N') <> 'S' or REMESSA_REENVIAR = 'S');\n"
                                 "insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, DATA, CANCELADA) "
                                 "values (1, 99, '{X}', current_timestamp, 'N');\n");
    // The script is put together before the loop, so building 10,000 statements as text is not
    // charged to isql-fb.
    for (int i = 1; i <= kTitulos; ++i)
        sql += QStringLiteral("insert into CBR_REMESSA_TITULOS (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_TITULOS, NBOLETO, DT_EMISSAO, DT_VENCIMENTO, "
                              "VALOR, CLI_RAZAOSOCIAL, CLI_CNPJCPF, CLI_ENDERECO, CLI_ENDNUMERO, CLI_ENDBAIRRO, CLI_ENDCIDADE, CLI_ENDUF, "
                              "CLI_ENDCEP) select R.FKEMPRESA, 99, R.CODIGO, R.NBOLETO, R.DATA, R.DTVENCIMENTO, R.VALOR, P.RAZAO, "
                              "'11222333000181', P.ENDERECO, P.NUMERO, P.BAIRRO, P.MUNICIPIO, P.UF, P.CEP from CRECEBER R join PESSOA P "
                              "on P.CODIGO = R.FKCLIENTE where R.CODIGO = %1;\n")
                   .arg(i);
    // The rollback undoes the pass, so the fixed number 99 can be inserted again in the next one.
    sql += QStringLiteral("update CBR_REMESSA set DATA_GERACAO = current_timestamp, LOCAL_ARQUIVO = 'x.rem' where ID_CBR_REMESSA = 99;\n"
                          "update CRECEBER set REMESSA = 'S', REMESSA_REENVIAR = 'N', REMESSA_DATA = current_date "
                          "where ID_CBR_REMESSA_UUID = '{X}';\nrollback;\n");
    const QString arquivo = a.pasta.filePath(QStringLiteral("simples.rem"));
    for (auto _ : state) {
        // isql() has already recorded the error, so it is enough to leave the loop.
        if (!isql(state, sql))
            break;
        escreve(arquivo, a.remessa);
    }
}
BENCHMARK(BM_Remessa_IsqlMesmosComandos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Undoes a settlement: deletes the return, receipt and cash rows, reopens the receivables with
// their whole value outstanding, and lays the bank's file in a fresh folder. The remittance rows
// stay, since the titles of the return are matched against them. a.retorno must already be filled,
// so preparaRetorno() comes first.
void semRetorno(Ambiente &a)
{
    db::Connection &c = a.banco->connection();
    // The title rows go before the returns they belong to.
    for (const char *t : {"CBR_RETORNO_TITULOS", "CBR_RETORNO", "CRRECEBIMENTO", "CAIXA"})
        c.execSQL(QStringLiteral("delete from ") + QLatin1String(t));
    c.execSQL(QStringLiteral("update CRECEBER set SITUACAO = 'A', VRECEBIDO = 0, JUROS = 0, DESCONTO = 0, VL_RESTANTE = VALOR, "
                             "DATA_RECEBIMENTO = null"));
    c.commit();
    // The folder is removed whole, so whatever the previous pass left there is gone and the reader
    // finds just the one file.
    QDir(retornos()).removeRecursively();
    QDir().mkpath(retornos());
    escreve(QDir(retornos()).filePath(QStringLiteral("BANCO.RET")), a.retorno);
}

// The bank paid every title at its value.
void preparaRetorno(Ambiente &a)
{
    // The return is made once and shared by both return benchmarks.
    if (!a.retorno.isEmpty())
        return;
    // A fresh remittance is needed even if bytes from an earlier one exist, because the return
    // must name titles that the database holds as sent.
    semRemessa(a.banco->connection());
    a.remessa = geraRemessa(a);
    QVector<testsupport::RespostaTitulo> respostas;
    db::Query q(a.banco->connection());
    // The answers built here carry amounts but no title number, so the order by CODIGO is what
    // pairs them with the titles.
    q.setSql(QStringLiteral("select VALOR from CRECEBER order by CODIGO"));
    q.open();
    for (; !q.eof(); q.next()) {
        testsupport::RespostaTitulo r;
        // The amount goes as text with a decimal point, "51,01" becoming "51.01". Paid and
        // received are equal, so no title is left with a difference.
        r.pago = r.recebido = core::campo(q, "VALOR").asString().replace(u',', u'.');
        respostas << r;
    }
    a.retorno = testsupport::retornoCnab240(a.remessa, respostas);
}

void BM_Retorno_10000TitulosLidosELiquidados(benchmark::State &state)
{
    Ambiente &a = ambiente();
    preparaRetorno(a);
    int lidos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        semRetorno(a);
        state.ResumeTiming();
        // The reader is created anew for each pass, as its construction belongs to the work
        // measured; it returns the number reported as files.
        lidos = finance::TRetornoLeitura(*a.dados, *a.dtm).Ler();
    }
    // semRetorno() empties CRRECEBIMENTO before each pass, so this counts the receipts of the last
    // one alone: 10,000 when each title was settled.
    db::Query q(a.banco->connection());
    q.setSql(QStringLiteral("select count(*) from CRRECEBIMENTO"));
    q.open();
    state.counters["arquivos"] = lidos;
    state.counters["liquidados"] = double(q.field(0).asInteger());
}
BENCHMARK(BM_Retorno_10000TitulosLidosELiquidados)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same work through isql-fb: the return row; per title the match, the claim, the
// settlement, the cash row, the receivable's totals and the title row; then the file written
// plainly.
void BM_Retorno_IsqlMesmosComandos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    preparaRetorno(a);
    // The program's benchmark may have left the receivables settled; the script needs them open,
    // because its claim skips those with SITUACAO 'T'.
    semRetorno(a);
    QString sql = QStringLiteral("insert into CBR_RETORNO (ID_EMPRESA, ID_CBR_RETORNO, DTHORA_CADASTRO, ARQUIVO_NOME, SITUACAO) "
                                 "values (1, 1, current_timestamp, 'BANCO.RET', 0);\n");
    for (int i = 1; i <= kTitulos; ++i) {
        // n is the slip number and goes into %1, while the receivable's code i goes into %2. For i
        // = 1 the select looks for '171001', CARTEIRA 17 followed by slip 1001.
        const QString n = QString::number(1000 + i);
        // Six statements per title, 60,000 in all. Their order counts: the claim has to precede
        // the update that sets SITUACAO to 'T', after which its condition would match no row.
        sql += QStringLiteral("select first 1 T.ID_CBR_TITULOS, T.NBOLETO, T.CLI_RAZAOSOCIAL, C.SITUACAO, C.VALOR from CBR_REMESSA_TITULOS T "
                              "join CBR_REMESSA R on R.ID_EMPRESA = T.ID_EMPRESA and R.ID_CBR_REMESSA = T.ID_CBR_REMESSA join CRECEBER C "
                              "on C.CODIGO = T.ID_CBR_TITULOS and C.FKEMPRESA = T.ID_EMPRESA where T.ID_EMPRESA = 1 and R.CANCELADA = 'N' "
                              "and R.IDBANCO = 1 and trim(R.CARTEIRA) || T.NBOLETO = '17%1';\n"
                              "update CRECEBER set FK_USUARIO = 1 where CODIGO = %2 and SITUACAO <> 'T';\n"
                              "insert into CRRECEBIMENTO (CODIGO, FKRECEBER, DATA, FKCONTA, FK_FORMA_PGTO, VALOR_PARCELA, VALOR_RECEBIDO, "
                              "FKKEMPRESA) select %2, CODIGO, current_date, 1, 1, VALOR, VALOR, 1 from CRECEBER where CODIGO = %2;\n"
                              "insert into CAIXA (CODIGO, EMPRESA, FKRECEBER, ENTRADA, SAIDA, EMISSAO, DOC, FKPLANO, FKCONTA, FPG) "
                              "select %2, 1, %2, VALOR, 0, current_date, 'REC.%1', 5, 1, 1 from CRECEBER where CODIGO = %2;\n"
                              "update CRECEBER set VRECEBIDO = VALOR, VL_RESTANTE = 0, SITUACAO = 'T', DATA_RECEBIMENTO = current_date "
                              "where CODIGO = %2;\n"
                              "insert into CBR_RETORNO_TITULOS (ID_EMPRESA, ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS, ID_CBR_TITULOS, TITULO, "
                              "TITULO_LOCALIZADO, HISTORICO) values (1, 1, %2, %2, 17%1, 'S', 'Título Liquidado.');\n")
                   .arg(n)
                   .arg(i);
    }
    // Undoing the whole pass leaves the receivables open and the codes 1 to 10,000 free for the
    // next iteration.
    sql += QStringLiteral("rollback;\n");
    const QString arquivo = a.pasta.filePath(QStringLiteral("simples.ret"));
    for (auto _ : state) {
        if (!isql(state, sql))
            break;
        // The plain write of the return's bytes is the script's counterpart to the file handling
        // in the program's run.
        escreve(arquivo, a.retorno);
    }
}
BENCHMARK(BM_Retorno_IsqlMesmosComandos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] {
        // The registered dialogs object lives inside g_ambiente, so it is unregistered first; the
        // other order would leave a dangling pointer.
        ui::setDialogs(nullptr);
        g_ambiente.reset();
    });
}
