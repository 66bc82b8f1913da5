// The number-voiding panel of the fiscal lists: justification, year (read-only), model, series,
// first and last number, with "Enviar" and "Fechar"; the number fields take digits only.
#pragma once

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace fiscalui {

class PainelInutilizacao : public QGroupBox {
    Q_OBJECT
public:
    PainelInutilizacao(const QString &titulo, QWidget *parent = nullptr);

    // The panel from and into the screens' voiding records (same field names in each).
    template <typename T>
    void mostra(const T &d)
    {
        mostra({d.Justificativa, d.Ano, d.Modelo, d.Serie, d.NumeroInicial, d.NumeroFinal});
    }
    template <typename T>
    T le() const
    {
        const QStringList v = valores();
        T d;
        d.Justificativa = v[0];
        d.Ano = v[1];
        d.Modelo = v[2];
        d.Serie = v[3];
        d.NumeroInicial = v[4];
        d.NumeroFinal = v[5];
        return d;
    }

    QLineEdit *edtJustificativa, *edtAno, *edtModelo, *edtSerie, *edtInicial, *edtFinal;
    QPushButton *btnEnviar, *btnFechar;

private:
    void mostra(const QStringList &valores);
    QStringList valores() const;
};

} // namespace fiscalui
