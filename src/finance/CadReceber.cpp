// The receivable entry form: checks, the slip number of a bank slip, and the monthly repeats.
#include "finance/CadReceber.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace finance {

using base::Currency;
using core::campo;

// Computes monthly due dates, which the payable form uses too, and takes one CRECEBER instalment
// from typing to storage. Novo or Abre fills the qryReceber buffer; btnSalvarClick checks it,
// copies its fields into a map and has grava and insereRepeticoes write by SQL in one unit of
// work. The buffer is never posted, and its state tells insert from update until it is cancelled
// at the end. For a bank slip, grava also sees to the slip number and the remittance columns, and
// calls UpdateTipoBoleto once the row exists.
QDate VencimentoRepeticao(const QDate &anterior, int dia)
{
    // The month is advanced from its first day, a day that every month has; December moves on to
    // January of the next year.
    const QDate mes = QDate(anterior.year(), anterior.month(), 1).addMonths(1);
    // February counts as 28 days in every year, so a due day of 29, 30 or 31 falls on the 28th
    // there. Other months use their real length: day 31 becomes 30 in April.
    const int ultimo = mes.month() == 2 ? 28 : mes.daysInMonth();
    return QDate(mes.year(), mes.month(), qMin(dia, ultimo));
}

// The first date is part of the result, so 3 times gives the first and two more. A count of 1 or
// less gives the first date alone, and an invalid first date gives an empty list.
QVector<QDate> VencimentosRepetidos(const QDate &primeiro, int vezes)
{
    QVector<QDate> datas;
    if (!primeiro.isValid())
        return datas;
    datas << primeiro;
    // The month follows the previous date, but the day is always taken from the first one, so a
    // short month does not shorten those after it: 31 January, 28 February, 31 March.
    for (int i = 1; i < vezes; ++i)
        datas << VencimentoRepeticao(datas.last(), primeiro.day());
    return datas;
}

// Each pair holds a label and its one-letter code. grava compares TIPO with "B" to recognise a
// slip, so that code must stay the same in both places.
QVector<QPair<QString, QString>> TfrmCadReceber::tipos()
{
    return {{QStringLiteral("CARTEIRA"), QStringLiteral("T")},
            {QStringLiteral("CHEQUE"), QStringLiteral("C")},
            {QStringLiteral("CARTÃO"), QStringLiteral("R")},
            {QStringLiteral("BOLETO"), QStringLiteral("B")}};
}

TfrmCadReceber::TfrmCadReceber(core::TDados &dados) : qryReceber(dados.Conexao), qryClientes(dados.Conexao), m_dados(dados)
{
    qryReceber.setSql(QStringLiteral("select * from CRECEBER where CODIGO = :C"));
    qryClientes.setSql(QStringLiteral("select CODIGO, RAZAO || ' | ' || coalesce(CNPJ, '') as NOME from PESSOA "
                                      "where CLI = 'S' order by RAZAO"));
    qryClientes.setReadOnly(true);
}

// The answer holds through the whole save, because the buffer keeps its Insert state until
// btnSalvarClick cancels it.
bool TfrmCadReceber::inserindo() const
{
    return qryReceber.state() == db::DatasetState::Insert;
}

void TfrmCadReceber::Novo()
{
    qryReceber.close();
    // The key -1 serves to open the query for its columns without loading an instalment; append
    // then starts the new row.
    qryReceber.paramByName(QStringLiteral("C")).setAsInteger(-1);
    qryReceber.open();
    qryReceber.append();
    // The number shown now; saving takes the next free one again.
    campo(qryReceber, "CODIGO").setAsInteger(m_dados.Numerador(QStringLiteral("CRECEBER"), QStringLiteral("CODIGO"),
                                                               QStringLiteral("N"), {}, {}));
    campo(qryReceber, "DATA").setAsDate(base::Clock::today());
    campo(qryReceber, "FKEMPRESA").setAsInteger(m_dados.idEmpresa);
    campo(qryReceber, "REMESSA").setAsString(QStringLiteral("N"));
    campo(qryReceber, "REMESSA_REENVIAR").setAsString(QStringLiteral("S"));
    campo(qryReceber, "FKCONTA").setAsInteger(0);
    // btnSalvarClick leaves null fields out of the map, so these zeros make sure the amounts are
    // written and that the balance has both its terms.
    for (const char *c : {"VALOR", "DESCONTO", "JUROS", "VRECEBIDO", "VL_RESTANTE"})
        campo(qryReceber, c).setAsCurrency(Currency());
    campo(qryReceber, "SITUACAO").setAsString(QStringLiteral("A"));
    campo(qryReceber, "DOC").setAsString(QString());
    RepetirPor = 1;
    repetirSomenteLeitura = valorSomenteLeitura = clienteSomenteLeitura = false;
}

// When the row is gone the method leaves before edit, and the read-only flags keep their earlier
// values. RepetirPor must go back to 1 here, because the save calls insereRepeticoes for changed
// rows too, and 1 makes it add nothing.
bool TfrmCadReceber::Abre(int codigo)
{
    qryReceber.close();
    qryReceber.paramByName(QStringLiteral("C")).setAsInteger(codigo);
    qryReceber.open();
    if (qryReceber.isEmpty())
        return false;
    qryReceber.edit();
    RepetirPor = 1;
    repetirSomenteLeitura = true;
    // What a sale or an invoice wrote stays theirs: value and customer are fixed.
    const bool deDocumento = campo(qryReceber, "FK_VENDA").asInteger() > 0 || campo(qryReceber, "FK_NFE").asInteger() > 0;
    valorSomenteLeitura = clienteSomenteLeitura = deDocumento;
    return true;
}

void TfrmCadReceber::FormShow()
{
    core::reabre(qryClientes);
    foco = QStringLiteral("DATA");
}

QString TfrmCadReceber::nomeEmpresa()
{
    return core::fantasiaEmpresa(m_dados.Conexao, m_dados.idEmpresa);
}

// The first refusal ends the checks and sets foco to its column. TIPO is not checked, so a row
// without a type is stored as an ordinary one, without the slip steps.
bool TfrmCadReceber::confere()
{
    const auto recusa = [this](const char *mensagem, const char *controle) {
        ui::dialogs().information(QString::fromUtf8(mensagem));
        foco = QString::fromLatin1(controle);
        return false;
    };
    if (campo(qryReceber, "FKCLIENTE").asInteger() <= 0)
        return recusa("Digite o Cliente!", "FKCLIENTE");
    if (campo(qryReceber, "DOC").asString().trimmed().isEmpty())
        return recusa("Digite o Documento!", "DOC");
    if (campo(qryReceber, "DTVENCIMENTO").isNull())
        return recusa("Digite a data de vencimento!", "DTVENCIMENTO");
    if (campo(qryReceber, "VALOR").asCurrency() <= Currency())
        return recusa("Digite o Valor!", "VALOR");
    return true;
}

bool TfrmCadReceber::btnSalvarClick()
{
    // This focus stands after a database error; a refused check replaces it with its own column.
    foco = QStringLiteral("DOC");
    if (!core::editando(qryReceber) || !confere())
        return false;
    QVariantMap linha;
    for (int i = 0; i < qryReceber.fieldCount(); ++i) {
        db::Field &f = qryReceber.field(i);
        // A null field is absent from the map, and reading it there gives a null QVariant; grava's
        // test for a missing slip number works on that.
        if (!f.calculated() && !f.isNull())
            linha.insert(f.fieldName(), f.value());
    }
    int codigo = 0;
    try {
        // The instalment and its repeats are one unit: all stored, or none.
        db::unitOfWork(m_dados.Conexao, [&] {
            codigo = grava(linha);
            // This gets the map as typed, without the changes grava made to its own copy, such as
            // the new key and a slip number.
            insereRepeticoes(linha);
        });
    } catch (const base::Error &e) {
        // The unit has failed as a whole by now. Returning before cancel keeps the typing for
        // another try.
        ui::dialogs().error(e.message());
        return false;
    }
    codigoGravado = codigo;
    qryReceber.cancel();
    return true;
}

// Returns the key of the stored row. It works on a copy of the typed map: the slip columns and the
// balance are settled first, then the insert or update runs, and a slip is marked last.
int TfrmCadReceber::grava(const QVariantMap &digitada)
{
    QVariantMap l = digitada;
    const bool boleto = l.value(QStringLiteral("TIPO")).toString() == QLatin1String("B");
    if (boleto) {
        // A slip that already has a number keeps it when saved again; a new one is taken only when
        // NBOLETO is empty.
        if (l.value(QStringLiteral("NBOLETO")).isNull())
            l.insert(QStringLiteral("NBOLETO"), m_dados.RetornoNumeroBoleto());
        // Saving a slip, even an unchanged one, clears its remittance id and sets the two
        // remittance marks back to the values Novo gives a new row.
        l.insert(QStringLiteral("ID_CBR_REMESSA_UUID"), QVariant());
        l.insert(QStringLiteral("REMESSA_REENVIAR"), QStringLiteral("S"));
        l.insert(QStringLiteral("REMESSA"), QStringLiteral("N"));
    }
    // VALOR 150,00 with VRECEBIDO 50,00 leaves 100,00, so changing the value does not lose what
    // was already received.
    const Currency restante = l.value(QStringLiteral("VALOR")).value<Currency>() - l.value(QStringLiteral("VRECEBIDO")).value<Currency>();
    l.insert(QStringLiteral("VL_RESTANTE"), QVariant::fromValue(restante));
    int codigo = l.value(QStringLiteral("CODIGO")).toInt();
    if (inserindo()) {
        codigo = m_dados.InsereNumerado(QStringLiteral("CRECEBER"), QStringLiteral("CODIGO"), [&](int chave) {
            // The key handed over replaces the number shown while typing, and codigo takes the
            // returned one for the slip step below.
            l.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CRECEBER"), l), l);
        });
    } else {
        // Only what the form edits: the marks other screens keep on the row stay theirs.
        QVariantMap mudou;
        QStringList sets;
        for (const char *c : {"DATA", "TIPO", "DOC", "FKCLIENTE", "DTVENCIMENTO", "HISTORICO", "VALOR", "VL_RESTANTE", "NBOLETO",
                              "ID_CBR_REMESSA_UUID", "REMESSA", "REMESSA_REENVIAR"}) {
            const QString nome = QString::fromLatin1(c);
            // Each listed column is written on every update; one that was null in the buffer is
            // sent without a value, so that erasing it on the form takes effect.
            mudou.insert(nome, l.value(nome));
            sets << nome + QStringLiteral("=:") + nome;
        }
        // The key has a parameter name of its own and is not in the set list, so the row keeps its
        // number.
        mudou.insert(QStringLiteral("CHAVE"), codigo);
        m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set %1 where CODIGO=:CHAVE").arg(sets.join(u',')), mudou);
    }
    // Only a bank slip is made one: a cheque, card or in-house instalment stays what it was saved as.
    if (boleto)
        m_dados.UpdateTipoBoleto(codigo);
    return codigo;
}

// The number of rows added is RepetirPor less one: 3 gives two repeats, while 1, 0 or a negative
// count gives none. A repeat copies type, document, customer, history and value, but starts with
// nothing received.
void TfrmCadReceber::insereRepeticoes(const QVariantMap &primeira)
{
    const QVector<QDate> datas = VencimentosRepetidos(primeira.value(QStringLiteral("DTVENCIMENTO")).toDate(), RepetirPor);
    const Currency valor = primeira.value(QStringLiteral("VALOR")).value<Currency>();
    // Date 0 belongs to the instalment grava has already stored, so the repeats begin at 1.
    for (int i = 1; i < datas.size(); ++i) {
        // The value is not divided, and a slip's repeat gets its number when its slip is issued.
        QVariantMap r{
            {"DATA", base::Clock::today()},
            {"FKEMPRESA", m_dados.idEmpresa},
            {"VALOR", QVariant::fromValue(valor)},
            {"TIPO", primeira.value(QStringLiteral("TIPO"))},
            {"DOC", primeira.value(QStringLiteral("DOC"))},
            {"FKCLIENTE", primeira.value(QStringLiteral("FKCLIENTE"))},
            {"HISTORICO", primeira.value(QStringLiteral("HISTORICO"))},
            {"DTVENCIMENTO", datas.at(i)},
            {"REMESSA", QStringLiteral("N")},
            {"REMESSA_REENVIAR", QStringLiteral("S")},
            {"DESCONTO", QVariant::fromValue(Currency())},
            {"JUROS", QVariant::fromValue(Currency())},
            {"VRECEBIDO", QVariant::fromValue(Currency())},
            {"VL_RESTANTE", QVariant::fromValue(valor)},
            {"SITUACAO", QStringLiteral("A")},
        };
        // Each repeat gets its own key within the caller's unit of work; if one insert fails, the
        // first instalment is undone with the rest.
        m_dados.InsereNumerado(QStringLiteral("CRECEBER"), QStringLiteral("CODIGO"), [&](int chave) {
            r.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CRECEBER"), r), r);
        });
    }
}

// A refusal to leave changes nothing. On leaving, the buffer is cancelled only if it is in edit or
// insert, since otherwise there is no typing to drop.
bool TfrmCadReceber::FormKeyEscape()
{
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair do cadastro de contas a receber?"),
                                QStringLiteral("Confirmação")))
        return false;
    if (core::editando(qryReceber))
        qryReceber.cancel();
    return true;
}

} // namespace finance
