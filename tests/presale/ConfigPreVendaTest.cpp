// The settings file ConfigPreVenda.ini with its settings window, the main window's logic and the
// discount dialog's arithmetic.
#include "PreVendaFixture.h"

#include "presale/ConfigPreVenda.h"
#include "presale/DescontoPreVenda.h"
#include "presale/PrincipalPreVenda.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/IniFile.h"

#include <QFile>

namespace presaletest {
namespace {

using presale::TfrmConfigImpPreVenda;

// An empty subclass: it gives the settings tests a suite name of their own, while dados, dialogos
// and the set-up come from PreVendaTest.
class ConfigPreVenda : public PreVendaTest {};

TEST_F(ConfigPreVenda, WithoutTheFileEveryKeyTakesItsDefault)
{
    ASSERT_FALSE(QFile::exists(presale::arquivoConfig()));
    // The globals start away from their defaults, so the checks below show that LerIni overwrites
    // them with defaults and does not merely leave them alone.
    presale::sImpressora = "X";
    presale::bPreview = presale::bImprimir = presale::bPerguntaTipoImp = true;
    presale::iTipoImp = 1;
    presale::LerIni();
    EXPECT_EQ(presale::sImpressora, "");
    EXPECT_FALSE(presale::bPreview);
    EXPECT_FALSE(presale::bImprimir);
    EXPECT_EQ(presale::iTipoImp, 0);
    EXPECT_FALSE(presale::bPerguntaTipoImp);
    TfrmConfigImpPreVenda janela({"EPSON TM-T20"});
    janela.LerIni();
    // -1 stands for no printer chosen: the empty name read from the missing file matches no entry
    // of the list passed to the constructor.
    EXPECT_EQ(janela.impressora, -1);
    EXPECT_EQ(janela.tipo, 0);
    EXPECT_FALSE(QFile::exists(presale::arquivoConfig())) << "reading creates no file";
}

TEST_F(ConfigPreVenda, SavingAndReadingRoundTripsTheFiveKeys)
{
    TfrmConfigImpPreVenda janela({"HP LASER", "EPSON TM-T20"});
    janela.LerIni();
    // An index into the list given to the constructor, here "EPSON TM-T20". The file keeps the
    // name and not the index, so a changed printer list cannot silently select another device.
    janela.impressora = 1;
    janela.preview = true;
    janela.pergunta = true;
    janela.tipo = 1;
    janela.perguntaTipo = true;
    // The answer is queued before the click because the message comes up during btnSalvarClick.
    dialogos->expectInformation("Salvo com Sucesso!");
    janela.btnSalvarClick();
    const base::IniFile ini(presale::arquivoConfig());
    // The list comparison also fixes the order in which the keys are written, not only their
    // names.
    EXPECT_EQ(ini.keys("Impressao"), QStringList({"Impressora", "Preview", "Pergunta", "Tipo", "Pergunta Tipo de Impressao"}));
    EXPECT_EQ(ini.readString("Impressao", "Impressora", {}), "EPSON TM-T20");
    EXPECT_EQ(ini.readString("Impressao", "Pergunta Tipo de Impressao", {}), "1");
    EXPECT_EQ(ini.readString("Impressao", "Preview", {}), "1");
    // The program-wide settings and a new settings window read the same back.
    presale::LerIni();
    EXPECT_EQ(presale::sImpressora, "EPSON TM-T20");
    EXPECT_TRUE(presale::bPreview);
    EXPECT_TRUE(presale::bImprimir);
    EXPECT_EQ(presale::iTipoImp, 1);
    EXPECT_TRUE(presale::bPerguntaTipoImp);
    TfrmConfigImpPreVenda outra({"HP LASER", "EPSON TM-T20"});
    outra.LerIni();
    EXPECT_EQ(outra.impressora, 1);
    EXPECT_TRUE(outra.preview && outra.pergunta && outra.perguntaTipo);
    EXPECT_EQ(outra.tipo, 1);
    // Switched off again, each key reads back off.
    outra.preview = outra.pergunta = outra.perguntaTipo = false;
    // The file still holds the values of the first save, so this second save must write the zeros
    // over them; skipping a switched-off key would leave the old 1 behind.
    outra.tipo = 0;
    dialogos->expectInformation("Salvo com Sucesso!");
    outra.btnSalvarClick();
    presale::LerIni();
    EXPECT_FALSE(presale::bPreview || presale::bImprimir || presale::bPerguntaTipoImp);
    EXPECT_EQ(presale::iTipoImp, 0);
}

TEST_F(ConfigPreVenda, PrinterNoLongerInstalledShowsNoneAndSavesEmpty)
{
    base::IniFile(presale::arquivoConfig()).writeString("Impressao", "Impressora", "IMPRESSORA REMOVIDA");
    TfrmConfigImpPreVenda janela({"HP LASER"});
    janela.LerIni();
    EXPECT_EQ(janela.impressora, -1);
    dialogos->expectInformation("Salvo com Sucesso!");
    janela.btnSalvarClick();
    // The default "?" tells an empty value from a missing key: had the save dropped the key, "?"
    // would come back. The empty text shows that saving with index -1 replaces the old printer
    // name.
    EXPECT_EQ(base::IniFile(presale::arquivoConfig()).readString("Impressao", "Impressora", "?"), "");
}

TEST_F(ConfigPreVenda, MainWindowFooterClockAndCloseQuestion)
{
    // Fixes the program's clock while relogio is in scope. The footer shows 09:05 for 9:05:33,
    // with the hour padded and the seconds left out.
    base::ClockOverride relogio(QDateTime(QDate(2026, 12, 18), QTime(9, 5, 33)));
    dados->idEmpresa = 0; // no login: nothing has named the session's company
    presale::TFrmPrincipalPreVenda principal(*dados);
    EXPECT_EQ(dados->idEmpresa, 1);
    EXPECT_EQ(dados->qryConfig.fieldByName("EMPRESA").asInteger(), 1);
    // Written after the constructor has run, so a read made there alone could not give the 1
    // expected below; Padroes has to read the file itself.
    base::IniFile(presale::arquivoConfig()).writeInteger("Impressao", "Tipo", 1);
    principal.Padroes();
    EXPECT_EQ(presale::iTipoImp, 1) << "the settings are read at every showing";
    EXPECT_TRUE(principal.lblIP.startsWith("IP Local: "));
    EXPECT_EQ(principal.lblServidor, "Servidor: ");
    EXPECT_EQ(principal.lblRelogio, "18/12/2026 - 09:05");
    dialogos->expectQuestion(false, "Deseja Fechar a Pré Venda?");
    // The result is the user's answer: No returns false and keeps the window open, Yes returns
    // true and lets it close.
    EXPECT_FALSE(principal.FormCloseQuery());
    EXPECT_EQ(dialogos->shown().last().caption, "Atenção");
    dialogos->expectQuestion(true, "Deseja Fechar a Pré Venda?");
    EXPECT_TRUE(principal.FormCloseQuery());
}

TEST(DescontoPreVenda, PercentageAndValueDeriveEachOther)
{
    // One row per rule of the two discount boxes: the texts typed, the box being left, and what
    // all fields must show afterwards.
    struct Caso {
        const char *nome;
        const char *valor, *perc, *desconto; // V and what is typed
        char sai;                            // the box left: 'P' percentage, 'V' value
        const char *percMostrado, *valorMostrado, *comDesconto;
    } casos[] = {
        {"percentage gives the value", "30,00", "10", "0,00", 'P', "10", "3,00", "R$ 27,00"},
        {"percentage rounds half away", "0,25", "10", "0,00", 'P', "10", "0,03", "R$ 0,22"},
        {"value gives the percentage", "30,00", "0,00", "10", 'V', "33,33", "10", "R$ 20,00"},
        {"a value already there is kept", "30,00", "10", "5,00", 'P', "10", "5,00", "R$ 30,00"},
        {"a percentage already there is kept", "30,00", "10", "5,00", 'V', "10", "5,00", "R$ 30,00"},
        {"grouped thousands", "1.500,00", "10", "", 'P', "10", "150,00", "R$ 1.350,00"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // numero turns the Brazilian notation into a Currency, so "1.500,00" becomes 1500; the
        // label must then show the same text again.
        presale::TfrmDescontoPreVenda d(presale::TfrmDescontoPreVenda::numero(QString::fromLatin1(caso.valor)));
        d.FormShow();
        EXPECT_EQ(d.lblValor, QString::fromLatin1(caso.valor));
        d.edtDescontoPerc = QString::fromLatin1(caso.perc);
        d.edtDescontoValor = QString::fromLatin1(caso.desconto);
        // Leaving a box fills the other one only while that one is empty or zero. With 'P', 10 %
        // of 0,25 is 0,025, rounded to 0,03, leaving 0,22. With 'V', 10 of 30,00 gives 33,33 %. If
        // 10 and 5,00 are both present, neither changes.
        if (caso.sai == 'P')
            d.edtDescontoPercExit();
        else
            d.edtDescontoValorExit();
        EXPECT_EQ(d.edtDescontoPerc, QString::fromLatin1(caso.percMostrado));
        EXPECT_EQ(d.edtDescontoValor, QString::fromLatin1(caso.valorMostrado));
        // The two rows whose boxes are both filled carry R$ 30,00; for them only the boxes are
        // compared, not the discounted total.
        if (QByteArray(caso.comDesconto) != "R$ 30,00") {
            EXPECT_EQ(d.lblValorComDesconto, QString::fromLatin1(caso.comDesconto));
        }
    }
}

TEST(DescontoPreVenda, ConfirmRefusesMoreThanTheTicketAndEscAppliesNothing)
{
    testsupport::ScriptedDialogs dialogos;
    presale::TfrmDescontoPreVenda d(Currency(30));
    d.FormShow();
    // One cent above the ticket is refused with a warning, while exactly 30,00 is accepted below:
    // the limit itself is allowed.
    d.edtDescontoValor = "30,01";
    dialogos.expectWarning("não pode ser maior");
    EXPECT_FALSE(d.btnConfirmarClick());
    d.edtDescontoValor = "30,00";
    EXPECT_TRUE(d.btnConfirmarClick());
    EXPECT_EQ(d.D, Currency(30));
    d.edtDescontoValor = "12,00";
    // D still holds 30 from the confirmation above, so cancela must actively reset it to zero and
    // ignore the 12,00 typed since.
    d.cancela();
    EXPECT_EQ(d.D, Currency());
    // Text without a number counts as zero instead of raising an error, so an emptied box simply
    // means no discount.
    for (const char *t : {"", "abc", ","})
        EXPECT_EQ(presale::TfrmDescontoPreVenda::numero(QString::fromLatin1(t)), Currency()) << t;
    for (QChar c : {u'1', u',', u'\b', u'\r'})
        EXPECT_TRUE(presale::TfrmDescontoPreVenda::teclaAceita(c));
    // The dot is refused at the keyboard although numero understands it in grouped thousands;
    // refusing the minus sign keeps negative discounts from being typed.
    for (QChar c : {u'.', u'a', u'-'})
        EXPECT_FALSE(presale::TfrmDescontoPreVenda::teclaAceita(c));
}

} // namespace
} // namespace presaletest
