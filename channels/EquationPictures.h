#pragma once
// The pictures of the pre-defined equations that the Channel Properties
// panes show: the Boltzmann steady state and time constant (287 x 104) and
// the three rate types (262 x 67), drawn here rather than stored.

#include <QImage>

QImage VarTauEquationPicture();
QImage AlphaBetaEquationPicture();
