// The vehicle registry: the plate search, the save checks, trailers that follow the current
// vehicle, Mercosul plates, one transaction per save or cancel, and the callers' new vehicle.
#include "CTeFixture.h"

#include "core/Dados.h"
#include "transport/Veiculos.h"

#include "support/RecordingReport.h"

namespace transporttest {
namespace {

using namespace Qt::StringLiterals;
using transport::TfrmVeiculos;

// Tests insert their rows first and then call abre, so that the screen loads them. What a save
// really stored is checked through committed, not through the screen's own datasets.
class VeiculosTest : public CTeTest {
protected:
    // The screen was built on *dados, so it has to go before the base class takes its own set-up
    // down.
    void TearDown() override
    {
        tela.reset();
        CTeTest::TearDown();
    }
    // Follows the order the screen needs, FormCreate and then FormShow. The reference holds until
    // tela is replaced or reset.
    TfrmVeiculos &abre()
    {
        tela = std::make_unique<TfrmVeiculos>(*dados);
        tela->FormCreate();
        tela->FormShow();
        return *tela;
    }
    void veiculo(const QString &placa, const QString &descricao, const QString &renavam = {})
    {
        executa(u"insert into VEICULOS_CAVALO (PLACA, DESCRICAO, RENAVAM, RNTC, ATIVO) values (:P, :D, :R, '12345678', 'S')"_s,
                {{u"P"_s, placa}, {u"D"_s, descricao}, {u"R"_s, renavam}});
    }
    // The second argument has to be the plate of a vehicle, as that is the only link between the
    // two tables used here.
    void reboque(int codigo, const QString &cavalo, const QString &placa)
    {
        executa(u"insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA) values (:C, :V, :P)"_s,
                {{u"C"_s, codigo}, {u"V"_s, cavalo}, {u"P"_s, placa}});
    }
    // Reads by row number instead of stepping with next, which would also change the vehicle the
    // trailers follow. A closed dataset gives an empty list, just as an empty one does.
    QStringList coluna(db::Dataset &d, const QString &campo)
    {
        QStringList v;
        for (int i = 0; d.active() && i < d.recordCount(); ++i)
            v << d.value(i, d.fieldIndex(campo)).toString();
        return v;
    }
    // A new vehicle on the record page with its plate and description typed.
    static bool novoVeiculo(TfrmVeiculos &t, const QString &placa, const QString &descricao)
    {
        // A false result means no new record was begun, so callers wrap this in ASSERT_TRUE before
        // typing anything else.
        if (!t.novo())
            return false;
        t.lista().fieldByName(u"PLACA"_s).setAsString(placa);
        t.lista().fieldByName(u"DESCRICAO"_s).setAsString(descricao);
        return true;
    }
    // What another terminal sees: only what was committed.
    int committed(const QString &sql)
    {
        // A second terminal has its own connection, so rows still pending in the screen's
        // transaction are not counted. The SQL should return a single number, since only the first
        // field is read.
        auto outro = outroTerminal();
        db::Query q(outro->Conexao);
        q.setSql(sql);
        q.open();
        return int(q.field(0).asInteger());
    }

    std::unique_ptr<TfrmVeiculos> tela;
};

TEST_F(VeiculosTest, Search_WholePlateOnly_OtherColumnsByTheirStart)
{
    veiculo(u"ABC1234"_s, u"SCANIA R450"_s, u"00112233445"_s);
    veiculo(u"BRA2E19"_s, u"VOLVO FH"_s, u"00998877665"_s);
    auto &t = abre();
    t.edtLocChange(u"ABC1234"_s);
    EXPECT_EQ(coluna(t.lista(), u"PLACA"_s), QStringList{u"ABC1234"_s});
    // "ABC" begins ABC1234 but finds nothing: on the plate column a partial text is no match.
    t.edtLocChange(u"ABC"_s);
    EXPECT_EQ(coluna(t.lista(), u"PLACA"_s), QStringList());
    // Clicking a title changes the searched column. Column 1 is the description, where "VOL" finds
    // VOLVO FH, and column 2 is the RENAVAM, where "0011" finds 00112233445 but not 00998877665.
    t.DBGrid1TitleClick(1);
    t.edtLocChange(u"VOL"_s);
    EXPECT_EQ(coluna(t.lista(), u"PLACA"_s), QStringList{u"BRA2E19"_s});
    t.DBGrid1TitleClick(2);
    t.edtLocChange(u"0011"_s);
    EXPECT_EQ(coluna(t.lista(), u"PLACA"_s), QStringList{u"ABC1234"_s});
}

TEST_F(VeiculosTest, SaveWithoutPlateOrDescription_Said)
{
    auto &t = abre();
    ASSERT_TRUE(t.novo());
    EXPECT_EQ(t.lista().fieldByName(u"ATIVO"_s).asString(), u"S"_s);
    // The expected message is registered before gravar, which shows it during the call. The plate
    // is checked first, so the missing description is told only once a plate is there.
    dialogos->expectInformation(u"Digite a Placa!"_s);
    EXPECT_FALSE(t.gravar());
    EXPECT_EQ(t.foco, u"Placa"_s);
    t.lista().fieldByName(u"PLACA"_s).setAsString(u"ABC1234"_s);
    dialogos->expectInformation(u"Digite o Descrição!"_s);
    EXPECT_FALSE(t.gravar());
    EXPECT_EQ(t.foco, u"Descrição"_s);
    // A refused save stays on the record page, so what was typed can be completed.
    EXPECT_EQ(t.pagina, registry::Cadastro::Editor);
}

TEST_F(VeiculosTest, TrailersFollowTheCurrentVehicle_ANewOneHasNone)
{
    veiculo(u"ABC1234"_s, u"SCANIA"_s);
    veiculo(u"BRA2E19"_s, u"VOLVO"_s);
    reboque(1, u"ABC1234"_s, u"REB1111"_s);
    reboque(2, u"BRA2E19"_s, u"REB2A22"_s);
    reboque(3, u"BRA2E19"_s, u"REB3333"_s);
    auto &t = abre();
    EXPECT_EQ(coluna(t.qryVeiculos_Reboque(), u"PLACA"_s), QStringList{u"REB1111"_s});
    // Moving the vehicle list is all it takes; the trailers reload without a call from here.
    t.lista().next();
    EXPECT_EQ(coluna(t.qryVeiculos_Reboque(), u"PLACA"_s), (QStringList{u"REB2A22"_s, u"REB3333"_s}));
    ASSERT_TRUE(t.novo());
    // The new record has no plate yet, so the trailers of the vehicle shown before must not stay
    // in view.
    EXPECT_EQ(coluna(t.qryVeiculos_Reboque(), u"PLACA"_s), QStringList());
}

TEST_F(VeiculosTest, NewVehicleWithAMercosulTrailer_StoredInOneCommit)
{
    auto &t = abre();
    ASSERT_TRUE(novoVeiculo(t, u"BRA2E19"_s, u"VOLVO FH"_s));
    // The trailer takes its PLACA_CAVALO from the vehicle's plate as it stands now, so the plate
    // has to be typed first.
    t.novoReboque();
    EXPECT_EQ(t.qryVeiculos_Reboque().fieldByName(u"PLACA_CAVALO"_s).asString(), u"BRA2E19"_s);
    t.qryVeiculos_Reboque().fieldByName(u"PLACA"_s).setAsString(u"RIO4F56"_s);
    ASSERT_TRUE(t.gravar());
    EXPECT_EQ(t.pagina, registry::Cadastro::Lista);
    // Both rows are counted from the other terminal, which shows that one gravar committed the
    // vehicle and its trailer.
    EXPECT_EQ(committed(u"select count(*) from VEICULOS_REBOQUE where PLACA_CAVALO='BRA2E19' and PLACA='RIO4F56'"_s), 1);
    EXPECT_EQ(committed(u"select count(*) from VEICULOS_CAVALO where PLACA='BRA2E19'"_s), 1);
    EXPECT_EQ(coluna(t.qryVeiculos_Reboque(), u"PLACA"_s), QStringList{u"RIO4F56"_s});
}

TEST_F(VeiculosTest, PlatePatterns_OldAndMercosulTaken_OthersRefused)
{
    // Three letters and four digits, or the same with a letter in the fifth place. The last case
    // shows that lower case and a hyphen are also taken.
    for (const char *placa : {"ABC1234", "BRA2E19", "abc-1234"})
        EXPECT_TRUE(TfrmVeiculos::placaValida(QString::fromLatin1(placa))) << placa;
    // These have two letters, four letters, a letter in the sixth place instead of the fifth, and
    // nothing at all.
    for (const char *placa : {"AB12345", "ABCD123", "ABC12E4", ""})
        EXPECT_FALSE(TfrmVeiculos::placaValida(QString::fromLatin1(placa))) << placa;
    auto &t = abre();
    ASSERT_TRUE(novoVeiculo(t, u"ABC1234"_s, u"SCANIA"_s));
    t.novoReboque();
    t.qryVeiculos_Reboque().fieldByName(u"PLACA"_s).setAsString(u"XX12"_s);
    dialogos->expectInformation(u"Placa de reboque inválida: XX12"_s);
    EXPECT_FALSE(t.gravar());
    // The vehicle itself was valid, but one bad trailer stops the whole save, so neither is
    // stored.
    EXPECT_EQ(committed(u"select count(*) from VEICULOS_CAVALO"_s), 0);
}

TEST_F(VeiculosTest, CancelledEdit_LeavesTheTrailersAsTheyWere)
{
    veiculo(u"ABC1234"_s, u"SCANIA"_s);
    reboque(1, u"ABC1234"_s, u"REB1111"_s);
    auto &t = abre();
    ASSERT_TRUE(t.alterar());
    t.lista().fieldByName(u"DESCRICAO"_s).setAsString(u"MUDADO"_s);
    t.novoReboque();
    t.qryVeiculos_Reboque().fieldByName(u"PLACA"_s).setAsString(u"REB2B22"_s);
    // Posted on purpose: the cancel has to take back a row already in the dataset, not just an
    // edit in progress.
    t.qryVeiculos_Reboque().post();
    dialogos->expectQuestion(true);
    ASSERT_TRUE(t.cancelar());
    EXPECT_EQ(coluna(t.qryVeiculos_Reboque(), u"PLACA"_s), QStringList{u"REB1111"_s});
    // A later save of another vehicle does not carry the cancelled trailer along.
    ASSERT_TRUE(novoVeiculo(t, u"BRA2E19"_s, u"VOLVO"_s));
    ASSERT_TRUE(t.gravar());
    // One row is REB1111 alone. Had the cancelled REB2B22 stayed pending, this save would have
    // written it and the count would be 2.
    EXPECT_EQ(committed(u"select count(*) from VEICULOS_REBOQUE"_s), 1);
    EXPECT_EQ(valor(u"select DESCRICAO from VEICULOS_CAVALO where PLACA='ABC1234'"_s).toString(), u"SCANIA"_s);
}

TEST_F(VeiculosTest, RenamedPlate_TakesItsTrailersAlong)
{
    veiculo(u"ABC1234"_s, u"SCANIA"_s);
    reboque(1, u"ABC1234"_s, u"REB1111"_s);
    auto &t = abre();
    ASSERT_TRUE(t.alterar());
    t.lista().fieldByName(u"PLACA"_s).setAsString(u"ABC1D34"_s);
    ASSERT_TRUE(t.gravar());
    // The trailer was inserted under ABC1234 and never touched here, so finding it under ABC1D34
    // shows that the save moved the link.
    EXPECT_EQ(committed(u"select count(*) from VEICULOS_REBOQUE where PLACA_CAVALO='ABC1D34'"_s), 1);
}

TEST_F(VeiculosTest, CallersOpenTheScreenOnANewVehicle)
{
    veiculo(u"ABC1234"_s, u"SCANIA"_s);
    // Does not go through abre, because FormShowNovo takes the place of FormShow for callers that
    // want a new vehicle straight away.
    tela = std::make_unique<TfrmVeiculos>(*dados);
    tela->FormCreate();
    tela->FormShowNovo();
    EXPECT_EQ(tela->pagina, registry::Cadastro::Editor);
    // The dataset is already in insert state, so the caller's user can type without pressing a key
    // for a new record.
    EXPECT_EQ(tela->lista().state(), db::DatasetState::Insert);
    EXPECT_EQ(tela->foco, u"Descrição"_s);
}

TEST_F(VeiculosTest, SaveRunsNoSchemaChange)
{
    // The trigger is the upgrade's business now: a save leaves one made after it in place.
    {
        // Uses a connection of its own inside a block, committed and gone before the screen opens,
        // so the trigger is already in place when the save runs.
        db::Connection c;
        c.setParams(database().params());
        c.connect();
        c.execSQL(u"CREATE TRIGGER TRG_VEICULOS_CAVALO_CARGA FOR VEICULOS_CAVALO ACTIVE BEFORE INSERT POSITION 0 AS BEGIN END"_s);
        c.commit();
    }
    auto &t = abre();
    ASSERT_TRUE(novoVeiculo(t, u"ABC1234"_s, u"SCANIA"_s));
    ASSERT_TRUE(t.gravar());
    // Asks the system table by name: 1 means the save left the trigger alone, 0 that it dropped
    // it.
    EXPECT_EQ(valor(u"select count(*) from rdb$triggers where rdb$trigger_name='TRG_VEICULOS_CAVALO_CARGA'"_s).toInt(), 1);
}

TEST_F(VeiculosTest, Print_TheVehicleListWithItsOwnTemplate)
{
    veiculo(u"ABC1234"_s, u"SCANIA"_s);
    auto &t = abre();
    // Has to exist before the print call so that the report is recorded and can be read back.
    testsupport::RecordingReports relatorios;
    t.btnImpClick();
    const testsupport::ReportRecord &r = relatorios.last();
    EXPECT_TRUE(r.templateName.endsWith(u"RelVeiculos.fr3"_s)) << r.templateName.toStdString();
    const report::Table *lista = r.last().dataset(u"frxDBVeiculos"_s);
    // Stops the test if the report has no table of that name, since the next line uses the
    // pointer.
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->rowCount(), 1);
}

} // namespace
} // namespace transporttest
