// The table register: the registration pattern over MESAS, and the generation of new tables.
#include "sale/Mesas.h"

#include "core/Dados.h"

#include "platform/base/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace sale {

namespace {

// Describes the register over MESAS, builds its list and inserts new tables. The definition goes
// to the registration pattern, which works on the query owned by the list base. Gerar asks for a
// count, calls GeraMesa once per table and refreshes the list with localiza at the end. Each table
// has its own unit of work, so the ones already made stay when a later one fails.
registry::Definicao definicaoMesas()
{
    registry::Definicao d;
    d.caption = QStringLiteral("Mesas");
    d.componente = QStringLiteral("frmMesas");
    d.menu = QStringLiteral("MnMesas");
    d.tabela = QStringLiteral("MESAS");
    d.modelo = QStringLiteral("select * from MESAS /*where*/");
    // Sorting by name lists the whole table as it comes: the name is "MESA " and the number.
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), registry::Busca::Codigo, 90, QStringLiteral("000")},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), registry::Busca::Nenhuma, 300}};
    d.campoNome = QStringLiteral("VIRTUAL_MESA");
    d.msgNome = QStringLiteral("Digite o Nome da Mesa!");
    d.escSaiDaLista = true;
    return d;
}

} // namespace

detalhe::ListaMesas::ListaMesas(db::Connection &conexao) : qryMesas(conexao)
{
    qryMesas.setUpdateTable(QStringLiteral("MESAS"));
    qryMesas.addCalculatedField(QStringLiteral("VIRTUAL_MESA"), db::FieldType::String, 20);
    // The shown name is computed from CODIGO and not read from DESCRICAO: table 7 shows as "MESA
    // 007", while GeraMesa stores "MESA 7".
    qryMesas.onCalcFields = [](db::Dataset &d) {
        d.fieldByName(QStringLiteral("VIRTUAL_MESA"))
            .setAsString(QStringLiteral("MESA ") + base::formatFloat(QStringLiteral("000"), d.fieldByName(QStringLiteral("CODIGO")).asInteger()));
    };
}

// Bases are built in the order the class declares them, not the order written here; ListaMesas
// must stay first there, because Cadastro receives qryMesas.
TfrmMesas::TfrmMesas(core::TDados &dados) : detalhe::ListaMesas(dados.Conexao), registry::Cadastro(dados, qryMesas, definicaoMesas()) {}

int TfrmMesas::GeraMesa()
{
    core::TDados &d = dados();
    int codigo = 0;
    db::unitOfWork(d.Conexao, [&] {
        codigo = d.InsereNumerado(QStringLiteral("MESAS"), QStringLiteral("CODIGO"), [&](int chave) {
            d.Conexao.execSQL(QStringLiteral("insert into MESAS (CODIGO, SITUACAO, TOTAL, FK_EMPRESA, DESCRICAO) values (:C, 'L', 0, :E, :D)"),
                              {{QStringLiteral("C"), chave}, {QStringLiteral("E"), empresa()}, {QStringLiteral("D"), QStringLiteral("MESA %1").arg(chave)}});
        });
    });
    return codigo;
}

int TfrmMesas::Gerar()
{
    if (!bbNovoVisivel)
        return 0;
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que Deseja Gerar Mesas?"), QStringLiteral("Confirmação")))
        return 0;
    // Empty or non-numeric text becomes 0 through toInt, and a zero or negative count never enters
    // the loop, so nothing is made.
    const int quantidade =
        ui::dialogs().inputBox(QStringLiteral("Informe a Quantidade de Mesas"), QStringLiteral("Quantidade:"), QString()).trimmed().toInt();
    int feitas = 0;
    for (int i = 0; i < quantidade; ++i, ++feitas)
        GeraMesa();
    localiza();
    return feitas;
}

} // namespace sale
