// The running-account entry forms.
#include "finance/CadFichaCliente.h"

#include "finance/BaixaReceber.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Currency.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace finance {

using base::Currency;
using core::campo;

// Loads, checks and saves one PESSOA_CONTA row for two forms that share a base class. Novo or Abre
// puts the row in qryFicha, which is only a buffer: it is never posted, and btnSalvarClick copies
// its fields into a map and writes them by SQL. The derived form supplies confere, run before the
// write, and may supply gravaJunto, run after it in the same unit of work; the receipt form uses
// that to keep its CAIXA row in step. Novo and Abre also set m_novo, which decides between insert
// and update, so one of them has to come before a save.
FichaEdicao::FichaEdicao(core::TDados &dados) : qryFicha(dados.Conexao), qryClientes(dados.Conexao), m_dados(dados)
{
    qryFicha.setSql(QStringLiteral("select * from PESSOA_CONTA where CODIGO = :C"));
    qryClientes.setSql(QStringLiteral("select CODIGO, RAZAO from PESSOA where CLI = 'S' order by RAZAO"));
    qryClientes.setReadOnly(true);
}

void FichaEdicao::Novo()
{
    core::reabre(qryClientes);
    qryFicha.close();
    // The key -1 serves to open the query for its columns without loading an entry, so that append
    // has fields to fill.
    qryFicha.paramByName(QStringLiteral("C")).setAsInteger(-1);
    qryFicha.open();
    qryFicha.append();
    // The number shown; the one stored is taken when the entry is written.
    campo(qryFicha, "CODIGO").setAsInteger(
        m_dados.Numerador(QStringLiteral("PESSOA_CONTA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    campo(qryFicha, "DATA_EMISSAO").setAsDate(base::Clock::today());
    campo(qryFicha, "FKEMPRESA").setAsInteger(m_dados.idEmpresa);
    // The plan comes from the current company's row in EMPRESA. The receipt form refuses to save
    // without one; the debit form does not check it.
    campo(qryFicha, "FKPLANO").setValue(core::linha(m_dados.Conexao, QStringLiteral("select ID_PLA_CONTA_FICHA_CLI from EMPRESA "
                                                                                     "where CODIGO = :E"),
                                                    {{"E", m_dados.idEmpresa}})
                                            .value(QStringLiteral("ID_PLA_CONTA_FICHA_CLI")));
    campo(qryFicha, "ENTRADA").setAsCurrency(Currency());
    campo(qryFicha, "SAIDA").setAsCurrency(Currency());
    m_novo = true;
    foco = QStringLiteral("FKPESSOA");
}

// When the row is gone the method leaves before edit, so m_novo and foco keep their earlier values
// and there is nothing to save.
bool FichaEdicao::Abre(int codigo)
{
    core::reabre(qryClientes);
    qryFicha.close();
    qryFicha.paramByName(QStringLiteral("C")).setAsInteger(codigo);
    qryFicha.open();
    if (qryFicha.isEmpty())
        return false;
    qryFicha.edit();
    m_novo = false;
    foco = QStringLiteral("FKPESSOA");
    return true;
}

// The result is false in every case, so a check can give its message, point foco at the column and
// leave in one return statement.
bool FichaEdicao::recusa(const char *mensagem, const char *controle)
{
    ui::dialogs().information(QString::fromUtf8(mensagem));
    foco = QString::fromLatin1(controle);
    return false;
}

// A refused check leaves the buffer as typed. An exception from the unit of work is not caught
// here: it reaches the caller before codigoGravado is set and the buffer cancelled, so the typing
// survives.
bool FichaEdicao::btnSalvarClick()
{
    if (!core::editando(qryFicha) || !confere())
        return false;
    QVariantMap linha;
    // Null fields are copied too, so that a column emptied on the form is also emptied by the
    // update; calculated fields are left out because the table has no column for them.
    for (int i = 0; i < qryFicha.fieldCount(); ++i) {
        db::Field &f = qryFicha.field(i);
        if (!f.calculated())
            linha.insert(f.fieldName(), f.value());
    }
    // The history is cut to 50 characters before it is written: a text of 60 loses its last 10.
    linha.insert(QStringLiteral("HISTORICO"), linha.value(QStringLiteral("HISTORICO")).toString().left(50));
    int codigo = linha.value(QStringLiteral("CODIGO")).toInt();
    db::unitOfWork(m_dados.Conexao, [&] {
        if (m_novo) {
            // The key handed to the lambda replaces the number shown while typing. If 41 was shown
            // and 42 is handed over, the insert and gravaJunto both use 42.
            codigo = m_dados.InsereNumerado(QStringLiteral("PESSOA_CONTA"), QStringLiteral("CODIGO"), [&](int chave) {
                linha.insert(QStringLiteral("CODIGO"), chave);
                m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("PESSOA_CONTA"), linha), linha);
            });
        } else {
            // CODIGO stays out of the set list but remains in the map, where it binds the where
            // clause.
            QStringList sets;
            for (auto it = linha.cbegin(); it != linha.cend(); ++it)
                if (it.key() != QLatin1String("CODIGO"))
                    sets << it.key() + QStringLiteral(" = :") + it.key();
            m_dados.Conexao.execSQL(QStringLiteral("update PESSOA_CONTA set ") + sets.join(QStringLiteral(", ")) +
                                        QStringLiteral(" where CODIGO = :CODIGO"),
                                    linha);
        }
        // This comes after the entry is written because it needs the final CODIGO; a failure here
        // undoes the entry as well.
        gravaJunto(linha);
    });
    // The row is already stored by SQL, so the buffer is dropped; posting it would write the entry
    // a second time.
    qryFicha.cancel();
    codigoGravado = codigo;
    return true;
}

bool FichaEdicao::FormKeyEscape()
{
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair da ficha de clientes?"), QStringLiteral("Confirmação")))
        return false;
    if (core::editando(qryFicha))
        qryFicha.cancel();
    return true;
}

// Either side may carry the amount: ENTRADA 0 with SAIDA 25,00 passes, while both at 0 are
// refused.
bool TfrmCadFichaCliente::confere()
{
    if (campo(qryFicha, "FKPESSOA").asInteger() <= 0)
        return recusa("Selecione o Cliente!", "FKPESSOA");
    if (campo(qryFicha, "HISTORICO").asString().trimmed().isEmpty())
        return recusa("Informe o Histórico!", "HISTORICO");
    if (campo(qryFicha, "ENTRADA").asCurrency() <= Currency() && campo(qryFicha, "SAIDA").asCurrency() <= Currency())
        return recusa("Digite o Valor!", "SAIDA");
    return true;
}

TfrmCadFichaClieR::TfrmCadFichaClieR(core::TDados &dados)
    : FichaEdicao(dados), qryPlano(dados.Conexao), qryContas(dados.Conexao), qryFPG(dados.Conexao)
{
    escolhasDoRecebimento(qryPlano, qryContas, qryFPG);
}

// Novo and Abre reopen only the customers, so the receipt's own three lookups are opened here.
void TfrmCadFichaClieR::FormShow()
{
    for (db::Query *q : {&qryPlano, &qryContas, &qryFPG})
        core::reabre(*q);
}

// Plan, account and payment form are required because gravaJunto copies them into CAIXA. Only
// ENTRADA counts as the amount here, since the cash row is written with SAIDA at zero.
bool TfrmCadFichaClieR::confere()
{
    if (campo(qryFicha, "FKPESSOA").asInteger() <= 0)
        return recusa("Selecione o Cliente!", "FKPESSOA");
    if (campo(qryFicha, "FKPLANO").asInteger() <= 0)
        return recusa("Selecione o Plano de Contas!", "FKPLANO");
    if (campo(qryFicha, "FK_CONTA").asInteger() <= 0)
        return recusa("Selecione a Conta de Destino!", "FK_CONTA");
    if (campo(qryFicha, "FK_FPG").asInteger() <= 0)
        return recusa("Selecione a Forma de Pagamento!", "FK_FPG");
    if (campo(qryFicha, "HISTORICO").asString().trimmed().isEmpty())
        return recusa("Informe o Histórico!", "HISTORICO");
    if (campo(qryFicha, "ENTRADA").asCurrency() <= Currency())
        return recusa("Digite o Valor!", "ENTRADA");
    return true;
}

// One map of CAIXA columns feeds both the insert and the update, so the two paths store the same
// values. Saving an entry again therefore also renews the cash row's EMISSAO and HORA_EMISSAO. For
// entry 42, DOC becomes "NT.42".
void TfrmCadFichaClieR::gravaJunto(const QVariantMap &e)
{
    const int codigo = e.value(QStringLiteral("CODIGO")).toInt();
    const QVariantMap caixa{
        {"EMISSAO", base::Clock::today()},
        {"HORA_EMISSAO", base::Clock::now().time()},
        {"DOC", QStringLiteral("NT.%1").arg(codigo)},
        {"HISTORICO", historicoCaixa(QStringLiteral("NOTA Nº%1 ").arg(codigo) + m_dados.PegaNomePessoa(e.value(QStringLiteral("FKPESSOA")).toInt()))},
        {"ENTRADA", e.value(QStringLiteral("ENTRADA"))},
        {"SAIDA", QVariant::fromValue(Currency())},
        {"FKCONTA", e.value(QStringLiteral("FK_CONTA"))},
        {"FKPLANO", e.value(QStringLiteral("FKPLANO"))},
        {"FPG", e.value(QStringLiteral("FK_FPG"))},
        {"FK_FICHA_CLI", codigo},
        {"EMPRESA", m_dados.idEmpresa},
        {"TIPO_MOVIMENTO", QStringLiteral("RE")},
    };
    // FK_FICHA_CLI ties the cash row to its entry. Should several rows carry it, the one with the
    // lowest CODIGO is changed; a result of zero or less is taken as no row yet.
    const int existente = core::primeiroInteiro(m_dados.Conexao, QStringLiteral("select first 1 CODIGO from CAIXA where FK_FICHA_CLI = :F "
                                                                                 "order by CODIGO"),
                                                {{"F", codigo}});
    if (existente <= 0) {
        // DT_CADASTRO goes into this copy only, so a later update leaves the date of the first
        // save alone.
        QVariantMap nova = caixa;
        nova.insert(QStringLiteral("DT_CADASTRO"), base::Clock::today());
        m_dados.InsereLinhaCaixa(nova);
        return;
    }
    QStringList sets;
    for (auto it = caixa.cbegin(); it != caixa.cend(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    QVariantMap params = caixa;
    // The key gets a parameter name of its own, added after the set list is built, so it is not
    // among the columns changed.
    params.insert(QStringLiteral("CODIGO_CAIXA"), existente);
    m_dados.Conexao.execSQL(QStringLiteral("update CAIXA set ") + sets.join(QStringLiteral(", ")) +
                                QStringLiteral(" where CODIGO = :CODIGO_CAIXA"),
                            params);
}

} // namespace finance
