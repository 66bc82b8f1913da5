// The static-QR PIX dialog: the company's key, the BR Code payload, its file and picture, the print.
#include "pix/AguardarGeracaoPix.h"

#include "pix/QrCode.h"

#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>

namespace pix {

using base::Currency;

// Prepares a static PIX charge from the company's own key and leaves its confirmation to the
// operator. Showing the dialog reads the company row, builds the payload, writes it to a text file
// and saves its QR picture. The copy and print buttons reuse what this step left in the members,
// so it has to run before them. The two answer buttons record the result in bAprovado and set
// fechar. Without a company row the preparation stops after a warning.
void TfrmAguardarGeracaoPix::FormShow()
{
    sDirQrCodePNG = base::pathJoin(base::programFolder(), QStringLiteral("img"), QStringLiteral("QrCode.png"));
    ConfigurarPixCD();
    if (!m_configurado)
        return;
    // Set after ConfigurarPixCD, which clears it with the other report values. btnImprimeQRClick
    // later parses this text back into an amount.
    vVALOR = rValorTotalPix.toString();
    try {
        TQrCode qr;
        qr.PixKey = m_chave;
        // Cut first and trimmed afterwards, so a cut that lands on a space leaves no trailing
        // blank: with a limit of 8, "PADARIA SUL" becomes "PADARIA " and then "PADARIA".
        qr.MerchantName = vRAZAO.left(TQrCode::kMaxMerchantName).trimmed();
        qr.MerchantCity = m_cidade.left(TQrCode::kMaxMerchantCity).trimmed();
        qr.Description = nVenda;
        qr.TxId = iCodVenda;
        qr.setAmount(rValorTotalPix);
        const QString payload = qr.PayLoad();
        const QString logs = base::pathJoin(base::programFolder(), QStringLiteral("logs"));
        QDir().mkpath(logs);
        QFile arquivo(base::pathJoin(logs, QStringLiteral("pixgerado.txt")));
        // The file holds only the latest payload. If it cannot be opened, the charge goes on
        // without it.
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            arquivo.write(payload.toUtf8() + '\n');
        edtFluxoCopiaECola = vCHAVECC = payload;
        // FastTransformation does not smooth, which keeps the edges of the QR modules sharp for
        // scanning.
        imgQrCode = qr.QrCode().scaled(300, 300, Qt::KeepAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB888);
        QDir().mkpath(QFileInfo(sDirQrCodePNG).absolutePath());
        // The picture and the copy text are already in place here, so a failed save shows the
        // message but leaves both usable on screen.
        if (!imgQrCode.save(sDirQrCodePNG, "PNG"))
            throw base::Error(QStringLiteral("não foi possível gravar ") + sDirQrCodePNG);
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Falha ao carregar QrCode: \r\n") + e.message(), QStringLiteral("Falha"));
    }
}

// Finds the CNPJ by company code, then reads the PIX data by that CNPJ. m_configurado becomes true
// only when the second query returns a row.
void TfrmAguardarGeracaoPix::ConfigurarPixCD()
{
    vEMPRESA.clear(), vRAZAO.clear(), vCNPJ.clear(), vCOD_PIX.clear(), vCHAVECC.clear(), vVALOR.clear();
    m_configurado = false;
    QString cnpj;
    core::consulta(m_dados.Conexao, QStringLiteral("select CNPJ from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}},
                   [&](db::Query &q) { cnpj = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("CNPJ")).asString(); });
    core::consulta(m_dados.Conexao,
                   QStringLiteral("SELECT CNPJ , RAZAO,  CHAVE_PIX AS CHAVE,  API_PIX_TIPO_CHAVE_PIX AS TIPO,API_PIX_AMBIENTE ,CIDADE , UF, CEP "
                                  "FROM EMPRESA WHERE CNPJ= :CNPJ"),
                   {{"CNPJ", cnpj}}, [&](db::Query &q) {
                       if (q.isEmpty())
                           return;
                       m_configurado = true;
                       vEMPRESA = vRAZAO = q.fieldByName(QStringLiteral("RAZAO")).asString().trimmed();
                       vCNPJ = q.fieldByName(QStringLiteral("CNPJ")).asString().trimmed();
                       vCOD_PIX = m_chave = q.fieldByName(QStringLiteral("CHAVE")).asString().trimmed();
                       m_cidade = q.fieldByName(QStringLiteral("CIDADE")).asString().trimmed();
                   });
    if (!m_configurado)
        ui::dialogs().warning(QStringLiteral("Erro na configuração do pix!"));
}

// bAprovado starts as false, so a dialog closed without either answer counts as not approved.
void TfrmAguardarGeracaoPix::btnSaprovadoClick()
{
    bAprovado = true;
    fechar = true;
}

void TfrmAguardarGeracaoPix::btnNaprovadoClick()
{
    bAprovado = false;
    fechar = true;
}

void TfrmAguardarGeracaoPix::btnFluxoCopiaEColaClick()
{
    // Calling an empty std::function throws, so copying is skipped until the window has installed
    // the clipboard callback.
    if (copiaTexto)
        copiaTexto(edtFluxoCopiaECola);
}

void TfrmAguardarGeracaoPix::btnImprimeQRClick()
{
    btnImprimeQRHabilitado = false;
    // The destructor enables the button again on every way out, including an exception from the
    // terminal query, which runs outside the try block.
    struct Reabilita {
        bool &b;
        ~Reabilita() { b = true; }
    } reabilita{btnImprimeQRHabilitado};
    QString porta, preview;
    core::consulta(m_dados.Conexao, QStringLiteral("select PORTA, IMPRIME_PREVIEW from VENDAS_TERMINAIS where NOME = :N"),
                   {{"N", core::TDados::Getcomputer()}}, [&](db::Query &q) {
                       // A computer with no terminal row leaves both texts empty, which means no
                       // preview and a print call with an empty port.
                       if (q.isEmpty())
                           return;
                       porta = q.fieldByName(QStringLiteral("PORTA")).asString().trimmed();
                       preview = q.fieldByName(QStringLiteral("IMPRIME_PREVIEW")).asString().trimmed();
                   });
    try {
        auto relatorio = report::createReport();
        relatorio->loadFromFile(QStringLiteral("\\Relatorio\\RelQrCodePix.fr3"));
        relatorio->setVariable(QStringLiteral("EMPRESA"), vEMPRESA);
        relatorio->setVariable(QStringLiteral("RAZAO"), vRAZAO);
        relatorio->setVariable(QStringLiteral("CNPJ"), vCNPJ);
        relatorio->setVariable(QStringLiteral("COD_PIX"), vCOD_PIX);
        relatorio->setVariable(QStringLiteral("CHAVECC"), vCHAVECC);
        relatorio->setVariable(QStringLiteral("VALOR"),
                               QStringLiteral("R$ ") + base::formatFloat(QStringLiteral(",0.00"), Currency::fromString(vVALOR.isEmpty() ? QStringLiteral("0") : vVALOR)));
        // An empty variable replaces the path when the picture was not saved, so the report is not
        // pointed at a missing file.
        relatorio->setVariable(QStringLiteral("QRCODE"), QFile::exists(sDirQrCodePNG) ? sDirQrCodePNG : QString());
        relatorio->prepare();
        // Only an exact "S" opens the preview; any other value, a lower-case "s" included, prints
        // one copy.
        if (preview == QLatin1String("S"))
            relatorio->showPreview();
        else
            relatorio->print(porta, 1);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}

} // namespace pix
