// A cashier terminal in a process of its own, its parent's start of several, and the checks of
// the shop they sold in.
#include "checkout/terminais/TerminalDeCaixa.h"

#include "checkout/FechaVenda.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "sale/PDV.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/security/PasswordHash.h"
#include "support/Consultas.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <memory>

namespace checkoutterminais {

namespace {

// Sells in cash through the sale and closing screens inside one process, and lets a parent process
// run several such sellers and audit the shop. The parent calls preparaTerminais, whose rows must
// be committed before a child connects, then rodaTerminais, and confere once the children have
// ended. Each OrdemTerminal travels to its child in environment variables, and the
// RelatorioTerminal comes back as key=value lines on standard output. Inside a child, vende drives
// the sale screen, whose closing callback runs concluiEmDinheiro. The audit trusts neither side's
// counters and reads its figures from the database.
QString s(const char *t) { return QString::fromUtf8(t); }

// The cashier of a terminal nobody watches: every message is kept for the report, every
// question answered yes.
class Dialogos : public ui::Dialogs {
public:
    // Registers itself and keeps what setDialogs returned, which the destructor puts back;
    // instances must therefore end in reverse order of creation. The list is held by reference and
    // must outlive the object.
    explicit Dialogos(QStringList &mensagens) : m_mensagens(mensagens), m_antes(ui::setDialogs(this)) {}
    ~Dialogos() override { ui::setDialogs(m_antes); }
    void information(const QString &t, const QString &) override { m_mensagens << t; }
    void warning(const QString &t, const QString &) override { m_mensagens << t; }
    void error(const QString &t, const QString &) override { m_mensagens << t; }
    bool question(const QString &t, const QString &) override { return guarda(t); }
    bool confirmaSimNao(const QString &, const QString &t) override { return guarda(t); }
    bool confirmacao(const QString &t, const QString &) override { return guarda(t); }
    // The comma operator records the text and then returns the offered value unchanged; the file
    // and folder choosers record likewise and answer with an empty path.
    QString inputBox(const QString &, const QString &t, const QString &v) override { return guarda(t), v; }
    QString openFile(const QString &t, const QString &, const QString &) override { return guarda(t), QString(); }
    QString saveFile(const QString &t, const QString &, const QString &) override { return guarda(t), QString(); }
    QString chooseFolder(const QString &t, const QString &) override { return guarda(t), QString(); }
    QString choosePrinter(const QString &) override { return {}; }

private:
    // Returns true so that a question can be recorded and answered yes in one expression.
    bool guarda(const QString &t)
    {
        m_mensagens << t;
        return true;
    }
    QStringList &m_mensagens;
    ui::Dialogs *m_antes;
};

} // namespace

// The stock, the NFC-e module, the customer and the sale are handed over before FormCreate and
// FormShow, so the screen starts with all of them in place. The outcome goes back to the sale
// screen through p.vFinalizou.
void concluiEmDinheiro(core::TDados &dados, core::TDMEstoque &estoque, fiscal::TdmNFe &nfe, sale::PassagemFechamento &p)
{
    checkout::TfrmFechaVenda fechamento(dados);
    fechamento.nfe = &nfe;
    fechamento.estoque = &estoque;
    fechamento.vPessoa = p.vPessoa;
    fechamento.abreVenda(p.venda);
    fechamento.FormCreate();
    fechamento.FormShow();
    // Writes every payment row, so an amount already present in another kind cannot add to the
    // cash. A total of 30 over three kinds becomes 30 for kind 1 and zero for the other two.
    for (int i = 0; i < fechamento.pagamentos.size(); ++i)
        fechamento.gravaValor(i, fechamento.pagamentos[i].idForma == 1 ? fechamento.venda.total : base::Currency());
    fechamento.btnConcluirClick();
    p.vFinalizou = fechamento.vFinalizou;
}

namespace {

// Serves both the environment variable and the SQL `in` lists: 3 and 5 give "3,5". Order and
// duplicates are kept.
QString lista(const QList<int> &numeros)
{
    QStringList t;
    for (int n : numeros)
        t << QString::number(n);
    return t.join(u',');
}

// Reads back what lista wrote. Empty parts are skipped, so an unset variable gives an empty list
// and not a single 0; a part that is no number becomes 0.
QList<int> numeros(const QString &texto)
{
    QList<int> r;
    for (const QString &n : texto.split(u',', Qt::SkipEmptyParts))
        r << n.toInt();
    return r;
}

} // namespace

// Unset variables give empty text, 0 and an empty list. The names must stay equal to those in
// poeNo.
OrdemTerminal OrdemTerminal::doAmbiente()
{
    OrdemTerminal o;
    o.pasta = qEnvironmentVariable("RIDA_TERMINAL_PASTA");
    o.ca = qEnvironmentVariable("RIDA_TERMINAL_CA");
    o.usuario = qEnvironmentVariableIntValue("RIDA_TERMINAL_USUARIO");
    o.vendas = qEnvironmentVariableIntValue("RIDA_TERMINAL_VENDAS");
    o.produtos = numeros(qEnvironmentVariable("RIDA_TERMINAL_PRODUTOS"));
    return o;
}

// Replaces values of the same names already in `ambiente`, so a child does not inherit an order
// its parent was started with.
void OrdemTerminal::poeNo(QProcessEnvironment &ambiente) const
{
    ambiente.insert(s("RIDA_TERMINAL_PASTA"), pasta);
    ambiente.insert(s("RIDA_TERMINAL_CA"), ca);
    ambiente.insert(s("RIDA_TERMINAL_USUARIO"), QString::number(usuario));
    ambiente.insert(s("RIDA_TERMINAL_VENDAS"), QString::number(vendas));
    ambiente.insert(s("RIDA_TERMINAL_PRODUTOS"), lista(produtos));
}

// Line breaks inside a message are written as the two characters \r or \n, since each message must
// stay on one line for de() to read it. The exit code is left out because only the parent can
// learn it.
QByteArray RelatorioTerminal::texto() const
{
    QByteArray t = "vendas=" + QByteArray::number(vendas) + "\nitens=" + QByteArray::number(itens) +
                   "\nconflitos=" + QByteArray::number(conflitos) + "\nmaiorEsperaMs=" + QByteArray::number(maiorEsperaMs) + '\n';
    for (const QString &m : mensagens)
        t += "mensagem=" + m.toUtf8().replace('\r', "\\r").replace('\n', "\\n") + '\n';
    return t;
}

// Lines without '=' and unknown keys are skipped, so other output of the process does not disturb
// the report. A key that never came keeps its default, and escaped line breaks stay escaped.
RelatorioTerminal RelatorioTerminal::de(const QByteArray &texto)
{
    RelatorioTerminal r;
    for (const QByteArray &linha : texto.split('\n')) {
        // Only the first '=' separates, so "mensagem=a=b" yields the message "a=b".
        const qsizetype igual = linha.indexOf('=');
        if (igual < 0)
            continue;
        const QByteArray chave = linha.left(igual), valor = linha.mid(igual + 1);
        if (chave == "vendas")
            r.vendas = valor.toInt();
        else if (chave == "itens")
            r.itens = valor.toInt();
        else if (chave == "conflitos")
            r.conflitos = valor.toLongLong();
        else if (chave == "maiorEsperaMs")
            r.maiorEsperaMs = valor.toLongLong();
        else if (chave == "mensagem")
            r.mensagens << QString::fromUtf8(valor);
    }
    return r;
}

// The sales and items are counted in the database after the last sale, not during the loop. A
// base::Error ends the selling and becomes one more message, leaving those two counts at 0 if it
// came before them.
RelatorioTerminal vende(const OrdemTerminal &ordem)
{
    RelatorioTerminal r;
    Dialogos dialogos(r.mensagens);
    try {
        // Must precede DataModuleCreate, which takes Banco.ini from the program folder; it lasts
        // until the end of the try block.
        base::ProgramFolderOverride programa(ordem.pasta);
        core::TDados dados;
        dados.DataModuleCreate();
        // No login runs here, so the session's fields are set by hand. The name follows the LOGIN
        // that preparaTerminais stores: user 7 is CAIXA7.
        dados.idUsuario = ordem.usuario;
        dados.vUsuario = QStringLiteral("CAIXA%1").arg(ordem.usuario);
        dados.idEmpresa = 1;
        dados.vRidadaroda = true;
        dados.FTIpoPDV = s("PDV");
        // Read again now that idEmpresa is set.
        dados.qryEmpresa.close();
        dados.qryEmpresa.open();
        // Declared after `dados`, which they are built on, and so destroyed before it.
        core::TDMEstoque estoque(dados);
        fiscal::TdmNFe nfe(dados);
        nfe.DAZuNFe.SSL().ArquivoCA = ordem.ca;
        sale::TFrmPDV pdv(dados, estoque);
        pdv.fechamento = [&](sale::PassagemFechamento &p) { concluiEmDinheiro(dados, estoque, nfe, p); };
        pdv.FormCreate();
        pdv.FormShow();
        // Keeps the longest single step, not the sum: steps of 40, 900 and 55 ms report 900.
        const auto mede = [&r](const std::function<void()> &passo) {
            QElapsedTimer t;
            t.start();
            passo();
            r.maiorEsperaMs = std::max(r.maiorEsperaMs, t.elapsed());
        };
        for (int v = 0; v < ordem.vendas; ++v) {
            for (int produto : ordem.produtos) {
                mede([&] {
                    // Each field is filled before the handler that follows it: code, then Enter;
                    // quantity, then leaving the price. No price is typed.
                    pdv.pagina().produto = QString::number(produto);
                    pdv.EdtProdutoPKeyPress(QLatin1Char('\r'));
                    pdv.pagina().qtd = s("1");
                    pdv.edtPrecoPExit();
                });
            }
            // The time measured includes the closing callback when the screen calls it from here.
            mede([&] { pdv.btnFinalizaClick(); });
        }
        // Ends the current transaction, so the counts below start from a new one.
        dados.Conexao.commit();
        const QVariantMap caixa{{s("U"), ordem.usuario}};
        // Selects by the register's owner, so finished sales already on that register before this
        // run count too.
        r.vendas = testsupport::escalar(dados.Conexao, s("select count(*) from VENDAS_MASTER v join CONTAS c on c.CODIGO = v.FK_CAIXA "
                                                         "where c.ID_USUARIO = :U and v.SITUACAO = 'F'"),
                                        caixa)
                       .toInt();
        // Has no filter on SITUACAO, unlike the count above: items of a sale left unfinished are
        // included.
        r.itens = testsupport::escalar(dados.Conexao, s("select count(*) from VENDAS_DETALHE d join VENDAS_MASTER v on v.CODIGO = "
                                                        "d.FKVENDA join CONTAS c on c.CODIGO = v.FK_CAIXA where c.ID_USUARIO = :U"),
                                       caixa)
                      .toInt();
    } catch (const base::Error &e) {
        r.mensagens << s("Erro não tratado: ") + e.message();
    }
    // Outside the try, so a terminal stopped by an error still reports its retries.
    r.conflitos = db::unitOfWorkFigures().conflictsRetried;
    return r;
}

// Rows are matched by CODIGO, so running it again updates them instead of failing on duplicates.
// The terminal's row is only updated: one named after this computer must already exist, and all
// terminals started on this machine share it.
void preparaTerminais(db::Connection &c, const QList<int> &usuarios, const QString &impressora)
{
    for (int u : usuarios) {
        // A password stored as the programs store it: a connecting terminal converts none.
        c.execSQL(s("update or insert into USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) values (:U, :L, :S, 'C', "
                    "'S', 'N') matching (CODIGO)"),
                  {{s("U"), u}, {s("L"), QStringLiteral("CAIXA%1").arg(u)}, {s("S"), security::hashPassword(QStringLiteral("123"))}});
        // The register takes the user's number as its own code, which lets vende select by
        // ID_USUARIO and confere by FK_CAIXA and reach the same sales.
        c.execSQL(s("update or insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO, ID_USUARIO, LOTE) "
                    "values (:U, :D, 'C', 'S', 1, 'A', :U, :U) matching (CODIGO)"),
                  {{s("U"), u}, {s("D"), QStringLiteral("CAIXA %1").arg(u)}});
    }
    // Code 1 is the idForma that concluiEmDinheiro pays with.
    c.execSQL(s("update or insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, PARCELAS, INTERVALO, DIAS, TAXA, ATIVO, "
                "USA_TEF) values (1, 'DINHEIRO', 'D', 'X', 1, 30, 0, 0, 'S', 'N') matching (CODIGO)"));
    // The counter's seller, when the shop has none yet: the conclusion needs one on the sale.
    if (testsupport::escalar(c, s("select count(*) from VENDEDORES")).toInt() == 0)
        c.execSQL(s("insert into VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) values (1, 'BALCAO', 'S', 1)"));
    // A default already chosen is kept. This comes after the seller's insert, so min(CODIGO) finds
    // a row.
    c.execSQL(s("update VENDAS_PARAMETROS set VENDEDOR_PADRAO = coalesce(VENDEDOR_PADRAO, (select min(CODIGO) from VENDEDORES)), "
                "CLIENTE_PADRAO = coalesce(CLIENTE_PADRAO, 1) where EMPRESA = 1"));
    // Online at the conclusion, nothing asked, the DANFE printed on the receipt printer's file;
    // the receipt keys shown, as on a terminal set up for the receipt.
    c.execSQL(s("update VENDAS_TERMINAIS set EH_CAIXA = 'S', FLAG = 'N', IMPRIME = 'N', USAGAVETA = 'N', USA_TEF = 'N', "
                "EXIBE_F3 = 'S', EXIBE_F4 = 'S', "
                "TIPOIMPRESSORA = '0', MODELO = 'EPSON', PORTA = :P, SERIE = '1', USAR_NUMERO_INICIAL = 'N' where NOME = :N"),
              {{s("N"), core::TDados::Getcomputer()}, {s("P"), impressora}});
    // Other connections see only committed rows, so the children depend on this.
    c.commit();
}

// Starts every process before waiting for the first, so that they sell at the same time.
QList<RelatorioTerminal> rodaTerminais(const QString &programa, const QStringList &argumentos,
                                       const QList<OrdemTerminal> &ordens, int limiteMs)
{
    std::vector<std::unique_ptr<QProcess>> processos;
    for (const OrdemTerminal &o : ordens) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        o.poeNo(ambiente);
        p->setProcessEnvironment(ambiente);
        // Errors go straight to the parent's own error channel, which keeps them out of the report
        // read from standard output.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(programa, argumentos);
        processos.push_back(std::move(p));
    }
    // One deadline for the whole group: with 60000 ms, a first process that takes 45000 leaves
    // 15000 for the rest.
    const QDeadlineTimer limite(limiteMs);
    QList<RelatorioTerminal> relatorios;
    for (auto &p : processos) {
        // At least 1 ms, because a negative time would make waitForFinished wait without limit.
        const bool terminou = p->waitForFinished(int(std::max<qint64>(1, limite.remainingTime())));
        if (!terminou) {
            // The second wait lets the killed process really end before its output is read; what
            // it had already printed is still parsed.
            p->kill();
            p->waitForFinished(-1);
        }
        RelatorioTerminal r = RelatorioTerminal::de(p->readAllStandardOutput());
        // An exit code means something only after a normal end, so a crash, a kill or a program
        // that could not start gives -1.
        r.saida = terminou && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        relatorios << r;
    }
    return relatorios;
}

namespace {

// Adds a discrepancy when the figure differs from what was expected.
void compara(QStringList &falhas, const QString &oque, const QVariant &visto, const QVariant &esperado)
{
    // Compares as text, so counts of different integer types match. A null becomes empty text and
    // differs from 0, so a maximum over no rows is reported.
    if (visto.toString() != esperado.toString())
        falhas << QStringLiteral("%1: %2, esperado %3").arg(oque, visto.toString(), esperado.toString());
}

} // namespace

// Each check adds its own text and none stops the rest, so one call returns all discrepancies
// found.
Conferencia confere(db::Connection &c, const QList<int> &caixas, int vendas, const QList<int> &produtos,
                    double estoqueInicial, const std::function<QString(const QString &)> &protocolo)
{
    c.commit(); // a fresh view of what the terminals committed
    Conferencia r;
    // Every query using this filter must name VENDAS_MASTER `v`. At least one register is needed,
    // as SQL accepts no empty `in` list.
    const QString deles = QStringLiteral(" v.FK_CAIXA in (%1) ").arg(lista(caixas));
    const auto valor = [&](const QString &sql) { return testsupport::escalar(c, sql); };
    // Four registers with 25 sales each make 100.
    const int esperadas = int(caixas.size()) * vendas;
    r.vendas = valor(s("select count(*) from VENDAS_MASTER v where v.SITUACAO = 'F' and") + deles).toInt();
    r.itens = valor(s("select count(*) from VENDAS_DETALHE d join VENDAS_MASTER v on v.CODIGO = d.FKVENDA where") + deles).toInt();
    r.nfce = valor(s("select count(*) from NFCE_MASTER n join VENDAS_MASTER v on v.CODIGO = n.FK_VENDA where") + deles).toInt();
    compara(r.falhas, s("vendas finalizadas"), r.vendas, esperadas);
    compara(r.falhas, s("itens"), r.itens, esperadas * int(produtos.size()));
    // Catches errors that cancel out in the sum: with three products, one sale of 2 items and
    // another of 4 still total 6.
    compara(r.falhas, s("vendas finalizadas com outro número de itens"),
            valor(s("select count(*) from VENDAS_MASTER v where v.SITUACAO = 'F' and") + deles +
                  s("and (select count(*) from VENDAS_DETALHE d where d.FKVENDA = v.CODIGO) <> ") + QString::number(produtos.size())),
            0);
    // Sale codes: every sale the terminals opened (the last one of each still open and empty).
    compara(r.falhas, s("códigos de venda com lacunas ou repetidos"),
            valor(s("select max(v.CODIGO) - min(v.CODIGO) + 1 - count(distinct v.CODIGO) from VENDAS_MASTER v where") + deles), 0);
    // One receipt per sale, authorised, numbered 1 to n without a gap.
    compara(r.falhas, s("NFC-e"), r.nfce, esperadas);
    // The receipt count alone would miss a sale with two receipts beside a sale with none.
    compara(r.falhas, s("vendas com mais de uma NFC-e"),
            valor(s("select count(*) from (select n.FK_VENDA from NFCE_MASTER n join VENDAS_MASTER v on v.CODIGO = n.FK_VENDA "
                    "where") + deles + s("group by n.FK_VENDA having count(*) > 1)")),
            0);
    // Together with the maximum below, this proves the numbers are 1 to n. For n = 3, the numbers
    // 1, 2, 4 fail on the maximum and 1, 3, 3 on the distinct count. Both read the whole table, so
    // it must hold no receipts but these.
    compara(r.falhas, s("números de NFC-e distintos"), valor(s("select count(distinct NUMERO) from NFCE_MASTER")), esperadas);
    compara(r.falhas, s("maior número de NFC-e"), valor(s("select max(NUMERO) from NFCE_MASTER")), esperadas);
    // A null protocol counts as an empty one, so a receipt marked 'T' without a protocol is still
    // reported.
    compara(r.falhas, s("NFC-e não autorizadas"),
            valor(s("select count(*) from NFCE_MASTER n join VENDAS_MASTER v on v.CODIGO = n.FK_VENDA where") + deles +
                  s("and (n.SITUACAO <> 'T' or coalesce(n.PROTOCOLO, '') = '')")),
            0);
    compara(r.falhas, s("NFC-e com total diferente da venda"),
            valor(s("select count(*) from NFCE_MASTER n join VENDAS_MASTER v on v.CODIGO = n.FK_VENDA where") + deles +
                  s("and n.TOTAL <> v.TOTAL")),
            0);
    int semProtocolo = 0;
    // With an empty `protocolo` function nothing is compared and the count stays 0. Both sides are
    // trimmed so that padding does not count as a difference.
    for (const QVariantList &linha :
         testsupport::linhas(c, s("select n.CHAVE, n.PROTOCOLO from NFCE_MASTER n join VENDAS_MASTER v on v.CODIGO = n.FK_VENDA "
                                  "where") + deles))
        if (protocolo && protocolo(linha.value(0).toString().trimmed()) != linha.value(1).toString().trimmed())
            ++semProtocolo;
    compara(r.falhas, s("NFC-e cujo protocolo não é o da SEFAZ"), semProtocolo, 0);
    // Stock and fiscal stock down by what was sold.
    QList<int> vendidosUmaVez = produtos;
    // Sorted first because std::unique removes only neighbouring duplicates; a product listed
    // twice is then checked once.
    std::sort(vendidosUmaVez.begin(), vendidosUmaVez.end());
    vendidosUmaVez.erase(std::unique(vendidosUmaVez.begin(), vendidosUmaVez.end()), vendidosUmaVez.end());
    for (int produto : vendidosUmaVez) {
        // Products 7, 7, 9 over 100 sales mean 200 units of 7 and 100 of 9. From a stock of 1000,
        // product 7 must end at 800.
        const int vendidos = int(produtos.count(produto)) * esperadas;
        const QString p = QString::number(produto);
        compara(r.falhas, s("estoque do produto ") + p,
                valor(s("select cast(QTD_ATUAL as integer) from PRODUTO where CODIGO = ") + p), int(estoqueInicial) - vendidos);
        compara(r.falhas, s("estoque fiscal do produto ") + p,
                valor(s("select cast(QTD_FISCAL as integer) from PRODUTO where CODIGO = ") + p), int(estoqueInicial) - vendidos);
    }
    // Payments and the register movement equal to each sale's total.
    compara(r.falhas, s("vendas cujos pagamentos diferem do total"),
            valor(s("select count(*) from VENDAS_MASTER v where v.SITUACAO = 'F' and") + deles +
                  s("and v.TOTAL <> (select coalesce(sum(f.VALOR), 0) - coalesce(sum(f.TROCO), 0) from VENDAS_FPG f "
                    "where f.VENDAS_MASTER = v.CODIGO)")),
            0);
    // Exactly one matching movement is required, so a missing, split or doubled entry is reported.
    compara(r.falhas, s("vendas sem um movimento de caixa igual ao total"),
            valor(s("select count(*) from VENDAS_MASTER v where v.SITUACAO = 'F' and") + deles +
                  s("and (select count(*) from CONTAS_MOVIMENTO m where m.FKVENDA = v.CODIGO and m.ENTRADA = v.TOTAL) <> 1")),
            0);
    // Finds what the check above lets through, such as an extra movement of another amount beside
    // the right one. Both sums become text in the database, so they are compared in the same form.
    compara(r.falhas, s("soma do livro caixa"),
            valor(s("select cast(coalesce(sum(m.ENTRADA), 0) as varchar(30)) from CONTAS_MOVIMENTO m join VENDAS_MASTER v on "
                    "v.CODIGO = m.FKVENDA where") + deles),
            valor(s("select cast(coalesce(sum(v.TOTAL), 0) as varchar(30)) from VENDAS_MASTER v where v.SITUACAO = 'F' and") +
                  deles));
    return r;
}

} // namespace checkoutterminais
