#pragma once

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TAboutBox;
class TForm6;
class TForm7;

// Every window lives from start-up to exit and is reached through its global.
extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;
extern TForm4* Form4;
extern TAboutBox* AboutBox;
extern TForm6* Form6;
extern TForm7* Form7;

// Gives the application object what the desktop needs to know of the program. Needs the object.
void InitializeApplication();

// Creates the seven windows hidden, the main window first. Needs the application object.
void CreateForms();

// Shows the main window and runs the event loop until it closes; returns the exit code.
int RunApplication();

// Destroys the windows, the last created first, and clears the globals.
void DestroyForms();
