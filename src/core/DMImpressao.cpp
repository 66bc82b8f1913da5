// The receipt-printer service over the computer's terminal row.
#include "core/DMImpressao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/devices/PosDialect.h"

#include <QFile>

namespace core {

TDMImpressao *DMImpressao = nullptr;

namespace {

// A terminal column read as text: empty or not a number gives the default.
int inteiroOu(db::Dataset &terminal, const char *coluna, int padrao)
{
    bool ok = false;
    const int valor = campo(terminal, coluna).asString().trimmed().toInt(&ok);
    return ok ? valor : padrao;
}

} // namespace

TDMImpressao::TDMImpressao(TDados &dados) : m_dados(dados)
{
    // Bar codes without their digits and with the component's sizes; QR codes model 2, module 4,
    // error level L.
    DAZuPosPrinter1.ConfigBarras() = devices::PosBarcodeSettings{};
    DAZuPosPrinter1.ConfigQRCode() = devices::PosQrSettings{2, 4, 0};
}

bool TDMImpressao::escPos()
{
    // The terminal dataset on this computer's row.
    db::Query &terminal = m_dados.qryTerminal;
    if (!terminal.active() || terminal.isEmpty() ||
        campo(terminal, "NOME").asString() != m_dados.nometerminal) {
        terminal.close();
        terminal.paramByName(QStringLiteral("nome")).setAsString(m_dados.nometerminal);
        terminal.open();
    }
    return !terminal.isEmpty() && campo(terminal, "TIPOIMPRESSORA").asString() == QLatin1String("2");
}

void TDMImpressao::ConfiguraImpressora(const QString &Tipo)
{
    if (!escPos())
        return;
    db::Query &t = m_dados.qryTerminal;
    devices::PosPrinter &p = DAZuPosPrinter1;
    p.Desativar();
    p.setModelo(devices::posPrinterModelFromName(campo(t, "MODELO").asString()));
    p.setPorta(Tipo.isEmpty() ? campo(t, "PORTA").asString().toLower() : Tipo);
    // A speed the terminal screen left empty keeps the port's own (9600).
    if (const int velocidade = int(campo(t, "VELOCIDADE").asInteger()); velocidade > 0)
        p.Device().baud = velocidade;
    p.setColunasFonteNormal(inteiroOu(t, "COLUNAS", 42));
    p.setLinhasEntreCupons(inteiroOu(t, "LINHAS_ENTRE_CUPOM", 5));
    p.setEspacoEntreLinhas(inteiroOu(t, "ESPACO_ENTRE_LINHAS", 0));
    p.ConfigLogo() = devices::PosStoredLogo{inteiroOu(t, "L1", 32), inteiroOu(t, "L2", 32), inteiroOu(t, "L3", 1),
                                            inteiroOu(t, "L4", 1)};
    p.Ativar();
}

void TDMImpressao::ImprimeLogo()
{
    if (!escPos())
        return;
    db::Query &config = m_dados.qryConfig;
    if (!config.active())
        config.open();
    const QString logo = config.isEmpty() ? QString() : campo(config, "LOGOMARCA").asString();
    if (logo.isEmpty() || !QFile::exists(logo))
        return;
    DAZuPosPrinter1.Imprimir(QStringLiteral("</ce>"));
    DAZuPosPrinter1.ImprimirImagemArquivo(logo);
}

void TDMImpressao::ImprimeTexto(const QString &sl)
{
    // The cut comes only where the text says </corte>, as every caller ends its text.
    DAZuPosPrinter1.Buffer = sl.split(QLatin1Char('\n'));
    for (QString &linha : DAZuPosPrinter1.Buffer)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    DAZuPosPrinter1.Imprimir();
}

} // namespace core
