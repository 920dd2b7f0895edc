#pragma once
// Password boxes show every character as "*". The character is fixed by the box's own style,
// so a style sheet that the box inherits later from its window cannot turn it back into the
// platform's dot.
class QLineEdit;

// Makes the box show "*" for every character while its echo mode is Password.
void ShowPasswordAsStars(QLineEdit* box);
