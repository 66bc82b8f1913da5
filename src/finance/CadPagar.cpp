// The payable entry form: checks and the monthly repeats.
#include "finance/CadPagar.h"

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

// Takes one CPAGAR instalment from typing to storage, with optional monthly repeats. Novo or Abre
// fills the qryPagar buffer and sets which boxes are locked; btnSalvarClick then runs confere,
// copies the fields into a map and passes it to grava and, for a new row, to insereRepeticoes.
// Those two write by SQL inside one unit of work, and the buffer itself is never posted. Its
// state, Insert or not, is what tells a new instalment from a changed one throughout the save, so
// the buffer is cancelled only after the unit has ended.
TfrmCadPagar::TfrmCadPagar(core::TDados &dados) : qryPagar(dados.Conexao), qryFornecedores(dados.Conexao), m_dados(dados)
{
    qryPagar.setSql(QStringLiteral("select * from CPAGAR where CODIGO = :C"));
    qryFornecedores.setSql(QStringLiteral("select CODIGO, RAZAO || ' | ' || coalesce(CNPJ, '') as NOME from PESSOA "
                                          "where FORN = 'S' order by 2"));
    qryFornecedores.setReadOnly(true);
}

// The state set by append in Novo lasts until the buffer is cancelled, so the answer stays the
// same during the whole save.
bool TfrmCadPagar::inserindo() const
{
    return qryPagar.state() == db::DatasetState::Insert;
}

void TfrmCadPagar::Novo()
{
    qryPagar.close();
    // The key -1 serves to open the query for its columns without loading an instalment; append
    // then starts the new row.
    qryPagar.paramByName(QStringLiteral("C")).setAsInteger(-1);
    qryPagar.open();
    qryPagar.append();
    // The number shown now; saving takes the next free one again.
    campo(qryPagar, "CODIGO").setAsInteger(m_dados.Numerador(QStringLiteral("CPAGAR"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    campo(qryPagar, "DATA").setAsDate(base::Clock::today());
    campo(qryPagar, "FKEMPRESA").setAsInteger(m_dados.idEmpresa);
    // Explicit zeros matter because btnSalvarClick leaves null fields out of the insert, and grava
    // subtracts VLPAGO from VALOR.
    for (const char *c : {"VALOR", "DESCONTO", "JUROS", "VLPAGO", "VL_RESTANTE"})
        campo(qryPagar, c).setAsCurrency(Currency());
    campo(qryPagar, "SITUACAO").setAsString(QStringLiteral("A"));
    campo(qryPagar, "DOC").setAsString(QString());
    NumParcelas = 1;
    parcelasSomenteLeitura = valorSomenteLeitura = fornecedorSomenteLeitura = false;
}

// When the row is gone the method leaves before edit, and the read-only flags keep their earlier
// values. An existing instalment cannot be repeated, hence the count of 1 and the locked box.
bool TfrmCadPagar::Abre(int codigo)
{
    qryPagar.close();
    qryPagar.paramByName(QStringLiteral("C")).setAsInteger(codigo);
    qryPagar.open();
    if (qryPagar.isEmpty())
        return false;
    qryPagar.edit();
    NumParcelas = 1;
    parcelasSomenteLeitura = true;
    // What a purchase wrote stays the purchase's: value and supplier are fixed.
    valorSomenteLeitura = fornecedorSomenteLeitura = campo(qryPagar, "FK_COMPRA").asInteger() > 0;
    return true;
}

void TfrmCadPagar::FormShow()
{
    core::reabre(qryFornecedores);
    foco = QStringLiteral("DATA");
}

QString TfrmCadPagar::nomeEmpresa()
{
    return core::fantasiaEmpresa(m_dados.Conexao, m_dados.idEmpresa);
}

// The checks stop at the first refusal, which sets foco to the column to correct. DOC is trimmed
// for the test only, so blanks alone are refused but the text is stored as typed.
bool TfrmCadPagar::confere()
{
    const auto recusa = [this](const char *mensagem, const char *controle) {
        ui::dialogs().information(QString::fromUtf8(mensagem));
        foco = QString::fromLatin1(controle);
        return false;
    };
    if (campo(qryPagar, "FKFORNECE").asInteger() <= 0)
        return recusa("Digite o FORNECEDOR!", "FKFORNECE");
    if (campo(qryPagar, "DOC").asString().trimmed().isEmpty())
        return recusa("Digite o DOCUMENTO!", "DOC");
    if (campo(qryPagar, "DTVENCIMENTO").isNull())
        return recusa("Digite a DATA DE VENCIMENTO!", "DTVENCIMENTO");
    if (campo(qryPagar, "VALOR").asCurrency() <= Currency())
        return recusa("Digite o VALOR!", "VALOR");
    return true;
}

bool TfrmCadPagar::btnSalvarClick()
{
    // This is the focus left after a database error; a refused check overwrites it with its own
    // column.
    foco = QStringLiteral("DOC");
    if (!core::editando(qryPagar) || !confere())
        return false;
    // A count of 0 becomes 1, and 5000 becomes 1000. The corrected value is kept in the field, and
    // insereRepeticoes reads it from there.
    NumParcelas = qBound(1, NumParcelas, 1000); // the box's own range
    QVariantMap linha;
    for (int i = 0; i < qryPagar.fieldCount(); ++i) {
        db::Field &f = qryPagar.field(i);
        // Null fields are left out of the map. In grava a missing name yields an empty QVariant,
        // so an erased HISTORICO still reaches the update without a value.
        if (!f.calculated() && !f.isNull())
            linha.insert(f.fieldName(), f.value());
    }
    int codigo = 0;
    try {
        // The instalment and its repeats are one unit: all stored, or none.
        db::unitOfWork(m_dados.Conexao, [&] {
            codigo = grava(linha);
            // Only a new row gets repeats; a change to an existing one touches that row alone.
            if (inserindo())
                insereRepeticoes(linha);
        });
    } catch (const base::Error &e) {
        // Returning before cancel keeps the buffer and its state, so the user can correct the row
        // and save again.
        ui::dialogs().error(e.message());
        return false;
    }
    codigoGravado = codigo;
    qryPagar.cancel();
    return true;
}

// Returns the key of the stored row. The map is taken by value, so the new CODIGO and VL_RESTANTE
// set here do not show in the map that insereRepeticoes receives.
int TfrmCadPagar::grava(QVariantMap l)
{
    // The balance is derived at each save: VALOR 150,00 with VLPAGO 50,00 leaves 100,00. A value
    // changed after a partial payment thus keeps that payment counted.
    const Currency restante = l.value(QStringLiteral("VALOR")).value<Currency>() - l.value(QStringLiteral("VLPAGO")).value<Currency>();
    l.insert(QStringLiteral("VL_RESTANTE"), QVariant::fromValue(restante));
    if (inserindo()) {
        return m_dados.InsereNumerado(QStringLiteral("CPAGAR"), QStringLiteral("CODIGO"), [&](int chave) {
            // The key handed over replaces the number Novo put in the buffer.
            l.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CPAGAR"), l), l);
        });
    }
    // Only what the form edits: the selection and the payments' totals stay theirs.
    QVariantMap mudou;
    QStringList sets;
    for (const char *c : {"DATA", "DOC", "FKFORNECE", "DTVENCIMENTO", "HISTORICO", "VALOR", "VL_RESTANTE"}) {
        const QString nome = QString::fromLatin1(c);
        mudou.insert(nome, l.value(nome));
        sets << nome + QStringLiteral("=:") + nome;
    }
    const int codigo = l.value(QStringLiteral("CODIGO")).toInt();
    // The key is bound as CHAVE and is no part of the set list, so the update cannot renumber the
    // row.
    mudou.insert(QStringLiteral("CHAVE"), codigo);
    m_dados.Conexao.execSQL(QStringLiteral("update CPAGAR set %1 where CODIGO=:CHAVE").arg(sets.join(u',')), mudou);
    return codigo;
}

// Repeats take their values from the typed map but start unpaid, with today's DATA. With VALOR
// 100,00 and NumParcelas 3, two rows of 100,00 are added here, and 300,00 is owed in all.
void TfrmCadPagar::insereRepeticoes(const QVariantMap &primeira)
{
    const QVector<QDate> datas = VencimentosRepetidos(primeira.value(QStringLiteral("DTVENCIMENTO")).toDate(), NumParcelas);
    const Currency valor = primeira.value(QStringLiteral("VALOR")).value<Currency>();
    // The count starts at 1 because date 0 is the first instalment, already stored by grava.
    for (int i = 1; i < datas.size(); ++i) {
        // The value is not divided: each repeat is owed in full.
        QVariantMap r{
            {"DATA", base::Clock::today()},
            {"FKEMPRESA", m_dados.idEmpresa},
            {"VALOR", QVariant::fromValue(valor)},
            {"DOC", primeira.value(QStringLiteral("DOC"))},
            {"FKFORNECE", primeira.value(QStringLiteral("FKFORNECE"))},
            {"HISTORICO", primeira.value(QStringLiteral("HISTORICO"))},
            {"DTVENCIMENTO", datas.at(i)},
            {"DESCONTO", QVariant::fromValue(Currency())},
            {"JUROS", QVariant::fromValue(Currency())},
            {"VLPAGO", QVariant::fromValue(Currency())},
            {"VL_RESTANTE", QVariant::fromValue(valor)},
            {"SITUACAO", QStringLiteral("A")},
        };
        // Each repeat takes a key of its own, and all of them run inside the caller's unit of
        // work, so a failure at any one undoes the earlier ones.
        m_dados.InsereNumerado(QStringLiteral("CPAGAR"), QStringLiteral("CODIGO"), [&](int chave) {
            r.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CPAGAR"), r), r);
        });
    }
}

bool TfrmCadPagar::FormKeyEscape()
{
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair do cadastro de contas a pagar?"),
                                QStringLiteral("Confirmação")))
        return false;
    btnSairClick();
    return true;
}

// Outside an edit or insert there is nothing to drop, so a second call has no effect.
void TfrmCadPagar::btnSairClick()
{
    if (core::editando(qryPagar))
        qryPagar.cancel();
}

} // namespace finance
