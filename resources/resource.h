// Identifiers shared by the resource script and the code.
#pragma once

#define IDM_OPEN 1
#define IDM_EXIT 2
#define IDM_GRAYSCALE 40013
#define IDM_INVERT 40014
#define IDM_TRUE_TO_256 40017
#define IDM_HISTOGRAM 40018
#define IDM_STRETCH 40019
#define IDM_CLIP 40020
#define IDM_THRESHOLD 40021
#define IDM_SLICE 40022
#define IDM_SLICE_BACKGROUND 40023
#define IDM_EQUALIZE 40024

#define IDC_SECOND_POINT 306
#define IDC_RATIO 307
#define IDC_FIRST_POINT 308
#define IDC_NEW_SCALE 309
